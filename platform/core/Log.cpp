// Log sinks: standard error (Android's log on the device) and the memory sink.
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace pb {

namespace {
std::deque<LogEntry> gEntries;
std::size_t gLimit = Log::kDefaultMemoryLimit;
bool gEcho = true;
LogLevel gEchoLevel = LogLevel::Log;
std::function<void(const LogEntry&)> gListener;

void trim() {
    // Without this return a limit of 0 would make the loop drop every line, and write() would then
    // read the back of an empty deque.
    if (gLimit == 0) return;
    while (gEntries.size() > gLimit) gEntries.pop_front();
}
}  // namespace

const char* Log::levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Log:
            return "log";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "log";
}

void Log::write(LogLevel level, const std::string& text) {
    // A stage built ahead may warn from its own thread while the window opens; recursive, since
    // a listener may log.
    static std::recursive_mutex mutex;
    std::lock_guard lock(mutex);
    gEntries.push_back({level, text});
    trim();
    if (gListener) gListener(gEntries.back());
    if (!gEcho) return;
#ifdef __ANDROID__
    int prio = level == LogLevel::Error     ? ANDROID_LOG_ERROR
               : level == LogLevel::Warning ? ANDROID_LOG_WARN
                                            : ANDROID_LOG_INFO;
    __android_log_write(prio, "prankbox", text.c_str());
#else
    if (level < gEchoLevel) return;
    std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
#endif
}

const std::deque<LogEntry>& Log::entries() { return gEntries; }
void Log::setMemoryLimit(std::size_t lines) {
    gLimit = lines;
    // A lowered limit applies at once: 10 stored lines and a limit of 4 lose the oldest 6.
    trim();
}
std::size_t Log::memoryLimit() { return gLimit; }
void Log::setListener(std::function<void(const LogEntry&)> listener) {
    gListener = std::move(listener);
}
void Log::clearMemory() { gEntries.clear(); }
void Log::setEcho(bool on) { gEcho = on; }
void Log::setEchoLevel(LogLevel least) { gEchoLevel = least; }

}  // namespace pb
