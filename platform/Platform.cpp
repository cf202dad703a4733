// The running platform, the host activity and the quit request.
#include "Platform.h"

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
}  // namespace

RunningPlatform Platform::running() { return gPlatform; }
void Platform::setRunning(RunningPlatform p) { gPlatform = p; }
HostActivity* Platform::currentActivity() { return gActivity; }
void Platform::setActivity(HostActivity* a) { gActivity = a; }
void Platform::quit() { gQuit = true; }
bool Platform::quitRequested() { return gQuit; }
void Platform::resetQuit() { gQuit = false; }

}  // namespace pb
