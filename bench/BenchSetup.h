// What every benchmark of the program needs once: headless SDL, every type registered, silent
// audio, a store in memory and stages loaded by name.
#pragma once

#include <cstdlib>

#include "app/Registration.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/layout/Layout.h"

namespace pbbench {

inline void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    pb::Log::setEcho(false);
    pb::registerAllTypes();
    pb::Audio::init(true);
    pb::Prefs::get().openInMemory();
    pb::Engine::get().setStageBuilder(pb::Layout::loadStage);
}

}  // namespace pbbench
