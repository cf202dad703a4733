// The running platform, the host activity, the quit request and the app's trips to the background.
#include "platform/core/Platform.h"

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"

namespace pb {

namespace {
RunningPlatform gPlatform =
#ifdef __ANDROID__
    RunningPlatform::Android;
#else
    RunningPlatform::Desktop;
#endif
HostActivity* gActivity = nullptr;
bool gQuit = false;
bool gBackground = false;
}  // namespace

RunningPlatform Platform::running() { return gPlatform; }
void Platform::setRunning(RunningPlatform p) { gPlatform = p; }
HostActivity* Platform::currentActivity() { return gActivity; }
void Platform::setActivity(HostActivity* a) { gActivity = a; }
std::optional<int> Platform::batteryPercent() {
    int percent = -1;
    const SDL_PowerState state = SDL_GetPowerInfo(nullptr, &percent);
    if (state == SDL_POWERSTATE_UNKNOWN || state == SDL_POWERSTATE_NO_BATTERY || percent < 0)
        return std::nullopt;
    return percent;
}

void Platform::quit() { gQuit = true; }
bool Platform::quitRequested() { return gQuit; }
void Platform::resetQuit() { gQuit = false; }

// The system may end a backgrounded app without another word, so what is pending is written now.
void Platform::enterBackground() {
    if (gBackground) return;
    gBackground = true;
    Engine::get().backgroundChanged(true);
    Prefs::get().flush();
}

void Platform::enterForeground() {
    if (!gBackground) return;
    gBackground = false;
    Engine::get().backgroundChanged(false);
}

bool Platform::inBackground() { return gBackground; }

}  // namespace pb
