// The bomb game panel: one bomb at a time, switched with next and previous, the countdown that
// the bomb's start control begins, the explosion when it reaches zero, the host notification 2 s
// later, and the tap that resets the bomb once the explosion has played.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/FrameTime.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "shell/AnimPlayer.h"
#include "shell/PanelBase.h"

class BombItem;

class BoomGamePanel : public PanelBase {
  public:
    std::vector<BombItem*> bombs;    // one per level; exactly one is shown
    float timeIndex = kDefaultTime;  // seconds left on the bomb shown
    int levelIndex = 0;
    bool startCutDown = false;      // the countdown is running
    AnimPlayer* explode = nullptr;  // shown only while exploding
    pb::Button* lastBtn = nullptr;
    pb::Button* nextBtn = nullptr;
    pb::Button* returnBtn = nullptr;
    pb::AudioClip* boomClip = nullptr;

    // The time of a freshly shown bomb.
    static constexpr float kDefaultTime = 8.f;

    using PanelBase::Init;
    void Init(int index) override;
    void ChangeLevel(int levelNum);
    void BtnShow(bool isShow);
    void setTimeIndex(float time);
    std::string timeTool(float second);
    pb::Routine WaitTimePlayVedio();

    // From the explosion until the reset: the bomb's controls take no input.
    bool exploded() const { return exploded_; }
    // The press that reset the bomb is still held: it was meant for the reset, not for a dial.
    bool resetPressHeld() const { return resetPressHeld_; }

    void start() override;
    void update(float dt) override;
    void onDisable() override;

  private:
    void blowUp();

    bool exploded_ = false;
    bool resetPressHeld_ = false;
    pb::Countdown fuse_;  // timeIndex, counted exactly to the frame
};
