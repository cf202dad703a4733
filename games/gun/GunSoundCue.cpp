// Plays a gun animation's sound through the play panel's source.
#include "games/gun/GunSoundCue.h"

#include "games/gun/GunGamePanel.h"
#include "shell/GameManager.h"
#include "shell/PanelManager.h"

void GunSoundCue::Play() {
    if (!clip || !GameManager::get().voiceSwtich) return;
    auto* panel = dynamic_cast<GunGamePanel*>(PanelManager::get().gunGamePanel);
    if (panel && panel->thisSource) panel->thisSource->playOneShot(clip);
}
