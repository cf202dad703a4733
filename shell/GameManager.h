// The global settings (sound-effect switch, shake switch, root canvas) and the smoking
// simulator's coin balance, and the start-up sequence that opens the main menu and restores them.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

class GameManager : public pb::Component {
  public:
    static GameManager* instance;
    // The live manager, or a stand-in while there is none: its switches are on, its balance is 0
    // and SetSmokeCoin does nothing; whatever a caller writes into it is undone by the next get().
    static GameManager& get();

    bool voiceSwtich = true;  // replaced at start-up by the stored value
    bool shakeSwtich = true;  // keeps its layout value until the user touches the control
    pb::Canvas* canvasT = nullptr;
    int smokeCoinNum = 0;

    // Adds num (negative spends) and shows the balance on both smoking panels.
    void SetSmokeCoin(int num);
    void ChangeImgAlpha(pb::Image* img, float alpha);

    ~GameManager() override;
    void awake() override;
    void start() override;
};
