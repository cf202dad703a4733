// Log sinks: standard error (Android's log on the device) and the memory sink.
#include "Log.h"

#include <cstdio>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace pb {

namespace {
// Stores each message in gEntries and then, if gEcho is on, passes it to the platform's output;
// the entries pile up until clearMemory.
std::vector<LogEntry> gEntries;
bool gEcho = true;
LogLevel gEchoLevel = LogLevel::Log;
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
    gEntries.push_back({level, text});
    if (!gEcho) return;
#ifdef __ANDROID__
    int prio = level == LogLevel::Error     ? ANDROID_LOG_ERROR
               : level == LogLevel::Warning ? ANDROID_LOG_WARN
                                            : ANDROID_LOG_INFO;
    __android_log_write(prio, "prankbox", text.c_str());
#else
    // Checked after the entry is stored, so a message below the level is still found in entries().
    // The Android branch does not look at the level and sends log, warning and error alike.
    if (level < gEchoLevel) return;
    std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
#endif
}

const std::vector<LogEntry>& Log::entries() { return gEntries; }
void Log::clearMemory() { gEntries.clear(); }
void Log::setEcho(bool on) { gEcho = on; }
void Log::setEchoLevel(LogLevel least) { gEchoLevel = least; }

}  // namespace pb
