// The log: three levels, written to standard error (and Android's log there) and kept in a memory
// sink that tests and the scenario driver read.
#pragma once

#include <string>
#include <vector>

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

    static const std::vector<LogEntry>& entries();
    static void clearMemory();
    static void setEcho(bool toStderr);  // standard error sink on or off (on by default)
    // The least level that reaches standard error (the memory sink keeps everything).
    static void setEchoLevel(LogLevel least);
    static const char* levelName(LogLevel l);
};

}  // namespace pb
