// Settings switches: the global flag, the indicator pair and the stored value change together.
#include "shell/MainMenuBase.h"

#include "platform/core/Prefs.h"
#include "shell/GameManager.h"

namespace {
void showPair(pb::Node* on, pb::Node* off, bool open) {
    if (on) on->setActive(open);
    if (off) off->setActive(!open);
}
}  // namespace

void MainMenuBase::VoiceSwtich(bool open) {
    GameManager::get().voiceSwtich = open;
    showPair(voiceOn, voiceOff, open);
    pb::Prefs::get().setInt("voiceSwtich", open ? 1 : 0);
}

void MainMenuBase::ShakeSwtich(bool open) {
    GameManager::get().shakeSwtich = open;
    showPair(shakeOn, shakeOff, open);
    pb::Prefs::get().setInt("shakeSwtich", open ? 1 : 0);
}
