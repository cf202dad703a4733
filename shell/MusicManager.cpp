// Reads "music" each frame rather than on change, so that a value written by anyone (a reset of
// the store, a scenario) takes effect on the next frame.
#include "shell/MusicManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Prefs.h"

namespace {
const char* const kKey = "music";
}

void MusicManager::awake() {
    if (!pb::Prefs::get().hasKey(kKey)) pb::Prefs::get().setInt(kKey, 1);
}

void MusicManager::update(float /*dt*/) {
    const int v = pb::Prefs::get().getInt(kKey, 0);
    if (v == 1) {
        pb::Audio::setMasterVolume(1);
        if (music_on) music_on->setActive(true);
        if (music_off) music_off->setActive(false);
    } else if (v == 0) {
        pb::Audio::setMasterVolume(0);
        if (music_on) music_on->setActive(false);
        if (music_off) music_off->setActive(true);
    }
}

void MusicManager::setMusic(int num) { pb::Prefs::get().setInt(kKey, num); }
