// The haptic device is opened on the first pulse, not at start-up: most runs never vibrate, and
// probing haptics costs time on some desktops.
#include "platform/core/Vibration.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Engine.h"

namespace pb {

namespace {

struct State {
    bool headless = true;
    bool probed = false;
    SDL_Haptic* haptic = nullptr;
    std::vector<Vibration::Pulse> pulses;
};

State& st() {
    static State s;
    return s;
}

#ifndef __EMSCRIPTEN__
SDL_Haptic* device() {
    State& s = st();
    if (s.headless || s.probed) return s.haptic;
    s.probed = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics() && !s.haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            s.haptic = h;
        else
            SDL_HapticClose(h);
    }
    return s.haptic;
}
#endif

}  // namespace

void Vibration::init(bool headless) {
    State& s = st();
    s.headless = headless;
    s.probed = false;
}

void Vibration::shutdown() {
    State& s = st();
    if (s.haptic) SDL_HapticClose(s.haptic);
    s.haptic = nullptr;
    s.probed = false;
}

void Vibration::pulse(int ms) {
    if (ms <= 0) return;
    State& s = st();
    // Recorded for checks in headless runs only: a window run would keep every pulse forever.
    if (s.headless) {
        s.pulses.push_back({Engine::get().time(), ms});
        return;
    }
#ifdef __EMSCRIPTEN__
    // SDL has no haptic device in a browser; the page's vibrator, where the browser has one.
    EM_ASM(if (navigator.vibrate) navigator.vibrate($0), ms);
#else
    if (SDL_Haptic* h = device()) SDL_HapticRumblePlay(h, 0.8f, Uint32(ms));
#endif
}

const std::vector<Vibration::Pulse>& Vibration::pulses() { return st().pulses; }

void Vibration::clear() { st().pulses.clear(); }

}  // namespace pb
