// Plays a gun animation's sound through the play panel's source.
#include "games/gun/GunSoundCue.h"

#include "games/gun/GunGamePanel.h"
#include "shell/GameManager.h"
#include "shell/PanelManager.h"

void GunSoundCue::Play() {
    if (!clip || !GameManager::instance || !GameManager::instance->voiceSwtich) return;
    auto* panel = PanelManager::instance
                      ? dynamic_cast<GunGamePanel*>(PanelManager::instance->gunGamePanel)
                      : nullptr;
    if (panel && panel->thisSource) panel->thisSource->playOneShot(clip);
}
