// What the system asks of the device it runs on: which platform it is, the host activity (the
// Android side reached through JNI), and quitting.
#pragma once

#include <string>
#include <vector>

#include "Reflect.h"
#include "Value.h"

namespace pb {

enum class RunningPlatform { Desktop, Android };

// The host side: public methods of the current Android activity, called by name.
class HostActivity {
  public:
    virtual ~HostActivity() = default;
    // Calls `method` with `args`; `result` says what the method returns (Bool, Int, String) or
    // is empty for void. Returns the answer (none for void or a failed call).
    virtual Value call(const std::string& method, const std::vector<Value>& args,
                       std::optional<TypeInfo::Kind> result) = 0;
};

struct Platform {
    static RunningPlatform running();
    static void setRunning(RunningPlatform p);
    // The current activity, asked afresh on every host call; nullptr when there is none.
    static HostActivity* currentActivity();
    static void setActivity(HostActivity* a);  // not owned
    static void quit();
    static bool quitRequested();
    static void resetQuit();
    // Going to the background pauses all audio and writes pending preferences at once; frames
    // stop until the app comes back, which resumes the audio where it was.
    static void enterBackground();
    static void enterForeground();
    static bool inBackground();
};

}  // namespace pb
