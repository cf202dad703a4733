// The switch and the shake cycle. Init leaves the cycle's timer as it was: the cycle only runs
// while the clipper is on, and switching on starts it afresh.
#include "games/hair/HairGamePanel.h"

#include "shell/AudioManager.h"
#include "shell/Choosers.h"
#include "shell/GameManager.h"
#include "shell/PanelManager.h"
#include "shell/ShakePulse.h"

void HairGamePanel::Init() {
    PanelBase::Init();
    clipperOn->node()->setActive(false);
    clipperOff->node()->setActive(true);
    swtichOn = false;
}

void HairGamePanel::awake() {
    returnBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::HairMenuPanel);
    });
    clipperOff->addListener([this] { switchOn(); });
    clipperOn->addListener([this] { switchOff(); });
}

void HairGamePanel::switchOn() {
    clickSound();
    clipperOff->node()->setActive(false);
    clipperOn->node()->setActive(true);
    AudioManager::get().PlayVoiceByClip(clipperVoice, true);
    swtichOn = true;
    timeIndex = kShakeCycle;
    // Each cycle begins with its pulse, the first one as the motor starts.
    shakePulse(kShakePulseMs);
}

void HairGamePanel::switchOff() {
    clickSound();
    clipperOff->node()->setActive(true);
    clipperOn->node()->setActive(false);
    AudioManager::get().StopVoice();
    swtichOn = false;
    timeIndex = 0;
}

void HairGamePanel::update(float dt) {
    if (!swtichOn || !GameManager::get().shakeSwtich) return;
    // Set from outside: take it up.
    if (float(timeLeft_.toSeconds()) != timeIndex) timeLeft_ = pb::FrameTime::seconds(timeIndex);
    if (timeLeft_.ticks > 0) {
        timeLeft_ -= pb::FrameTime::seconds(dt);
    } else {
        timeLeft_ = pb::FrameTime::seconds(kShakeCycle);
        shakePulse(kShakePulseMs);
    }
    timeIndex = float(timeLeft_.toSeconds());
}
