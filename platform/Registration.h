// Registers the runtime layer's types, every part's, once (any number of calls is harmless).
#pragma once

#include "platform/anim/RegisterAnim.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registration.h"
#include "platform/ui/RegisterUi.h"

namespace pb {

// In dependency order, bases first.
inline void registerPlatformTypes() {
    registerCoreTypes();
    registerUiTypes();
    registerAnimTypes();
    registerAudioTypes();
}

}  // namespace pb
