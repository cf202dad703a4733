// The hair clipper: an on/off switch that starts and stops the buzz, and while it runs with the
// shake switch on, a vibration pulse every shake cycle.
#pragma once

#include "platform/assets/Asset.h"
#include "platform/core/FrameTime.h"
#include "platform/ui/Button.h"
#include "shell/PanelBase.h"

class HairGamePanel : public PanelBase {
  public:
    pb::Button* returnBtn = nullptr;
    pb::Button* clipperOn = nullptr;   // the switch as shown while running; switches off
    pb::Button* clipperOff = nullptr;  // the switch as shown while off; switches on
    bool swtichOn = false;
    pb::AudioClip* clipperVoice = nullptr;  // the buzz, looped
    float timeIndex = 0;                    // seconds left in the shake cycle

    // One shake cycle and the pulse that each cycle gives.
    static constexpr float kShakeCycle = 0.5f;
    static constexpr int kShakePulseMs = 350;

    void Init() override;
    using PanelBase::Init;

    void awake() override;
    void update(float dt) override;

  private:
    void switchOn();
    void switchOff();
    pb::FrameTime
        timeLeft_;  // timeIndex in frame-exact time, so the cycle does not drift by a frame
};
