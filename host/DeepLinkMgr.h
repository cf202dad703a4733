// The prompt manager: while prompts are enabled it shows a tap-to-fill reward panel at intervals
// over whatever is on screen, the landscape or the portrait one as the screen was at start. Its
// node survives stage loads, and the two panels sit under it so they live as long.
//
// Prompts are off until the host turns them on: the host calls EnablePrompts (or DisablePrompts)
// on the node "DeepLinkMgr" by name, as it reports a video's success.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"

struct rewardPre {
    pb::Node* rewardPanel_L = nullptr;  // screen wider than high
    pb::Node* rewardPanel_P = nullptr;  // otherwise
};

class DeepLinkMgr : public pb::Component {
  public:
    float timer = 5;  // seconds before each prompt of the reward loop
    static DeepLinkMgr* instance;
    bool isEnable = false;
    bool isLandscape = false;
    rewardPre rewardPanelPair;
    int rewardRoutine = 0;  // the running reward loop's number, 0 when none runs
    pb::Node* currentPanel = nullptr;

    void StartRewardRoutine();
    void StopRewardRoutine();
    void ShowPanel();
    pb::Routine RewardLoop(int loop);
    pb::Routine VideoLoop();
    void startVideoLoop() { startRoutine(VideoLoop()); }

    // Host switches for the reward loop.
    void EnablePrompts();
    void DisablePrompts();

    ~DeepLinkMgr() override;
    void awake() override;
    void start() override;
    void update(float dt) override;
    void onDisable() override;

  private:
    bool panelGone() const;
    // True when the panel lies below this manager's node (not the node itself).
    bool ownLayer(const pb::Node* panel) const;
    int loopsStarted_ = 0;
    int hostSwitch_ = 0;  // the host's last word: 1 on, -1 off, 0 none yet
};
