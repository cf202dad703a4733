// The main menu's settings switches: sound effects and shake, with their on/off indicators. They
// live in the shell because start-up restores the sound switch through them before the rest of
// the menu exists; the full menu derives from this.
#pragma once

#include "platform/core/Node.h"
#include "shell/PanelBase.h"

class MainMenuBase : public PanelBase {
  public:
    pb::Node* voiceOn = nullptr;   // shown while sound effects are on
    pb::Node* voiceOff = nullptr;  // shown while they are off
    pb::Node* shakeOn = nullptr;
    pb::Node* shakeOff = nullptr;

    void VoiceSwtich(bool open);
    void ShakeSwtich(bool open);
};
