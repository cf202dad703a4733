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
        choosers::clickSound();
        PanelManager::instance->OpenPanel(PanelType::HairMenuPanel);
    });
    clipperOff->addListener([this] { switchOn(); });
    clipperOn->addListener([this] { switchOff(); });
}

void HairGamePanel::switchOn() {
    choosers::clickSound();
    clipperOff->node()->setActive(false);
    clipperOn->node()->setActive(true);
    if (AudioManager::instance) AudioManager::instance->PlayVoiceByClip(clipperVoice, true);
    swtichOn = true;
    timeIndex = kShakeCycle;
    // Each cycle begins with its pulse, the first one as the motor starts.
    shakePulse(kShakePulseMs);
}

void HairGamePanel::switchOff() {
    choosers::clickSound();
    clipperOff->node()->setActive(true);
    clipperOn->node()->setActive(false);
    if (AudioManager::instance) AudioManager::instance->StopVoice();
    swtichOn = false;
    timeIndex = 0;
}

void HairGamePanel::update(float dt) {
    if (!swtichOn || !GameManager::instance || !GameManager::instance->shakeSwtich) return;
    if (float(timeLeft_) != timeIndex) timeLeft_ = timeIndex;  // set from outside: take it up
    if (timeIndex > 0) {
        timeLeft_ -= dt;
    } else {
        timeLeft_ = kShakeCycle;
        shakePulse(kShakePulseMs);
    }
    timeIndex = float(timeLeft_);
}
