// The log: three levels, written to standard error (and Android's log there) and kept in a memory
// sink that tests and the scenario driver read. The memory sink keeps the latest lines only (a
// program that runs for days must not grow); the scenario driver lifts the bound for a file's run.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace pb {

enum class LogLevel { Log, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void log(const std::string& text) { write(LogLevel::Log, text); }
    static void warning(const std::string& text) { write(LogLevel::Warning, text); }
    static void error(const std::string& text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, const std::string& text);

    static const std::deque<LogEntry>& entries();
    static void clearMemory();
    // At most this many lines are kept in memory, the oldest dropped first; 0 keeps every line.
    static void setMemoryLimit(std::size_t lines);
    static std::size_t memoryLimit();
    static constexpr std::size_t kDefaultMemoryLimit = 10000;
    // Sees every line as it is written (the monkey counts lines by kind); empty to remove.
    static void setListener(std::function<void(const LogEntry&)> listener);
    static void setEcho(bool toStderr);  // standard error sink on or off (on by default)
    // The least level that reaches standard error (the memory sink keeps everything).
    static void setEchoLevel(LogLevel least);
    static const char* levelName(LogLevel l);
};

}  // namespace pb
