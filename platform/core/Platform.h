// What the system asks of the device it runs on: which platform it is, the host activity (the
// Android side reached through JNI), and quitting.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/core/Value.h"

namespace pb {

enum class RunningPlatform { Desktop, Android };

// The largest screen or window side asked of SDL: its surfaces' byte counts are ints, so much
// larger pictures overflow inside it.
inline constexpr int kMaxScreenSide = 16384;

// A host call that did not complete, as JNI reports it: the activity has no such method (a
// pending NoSuchMethodError) or the method threw. The pending Java exception is already cleared.
struct HostCallError : std::runtime_error {
    enum class Kind { Missing, Threw };
    HostCallError(Kind k, std::string method, const std::string& detail)
        : std::runtime_error(detail), kind(k), method(std::move(method)) {}
    Kind kind;
    std::string method;
};

// The host side: public methods of the current Android activity, called by name.
class HostActivity {
  public:
    virtual ~HostActivity() = default;
    // Calls `method` with `args`; `result` says what the method returns (Bool, Int, String) or
    // is empty for void. Returns the answer (none for void). Throws HostCallError when the
    // activity lacks the method or the method threw; nothing else escapes.
    virtual Value call(const std::string& method, const std::vector<Value>& args,
                       std::optional<TypeInfo::Kind> result) = 0;
};

struct Platform {
    static RunningPlatform running();
    static void setRunning(RunningPlatform p);
    // The current activity, asked afresh on every host call; nullptr when there is none.
    static HostActivity* currentActivity();
    static void setActivity(HostActivity* a);  // not owned
    // The battery's charge in percent, or nothing where the device has no battery or says nothing.
    static std::optional<int> batteryPercent();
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
