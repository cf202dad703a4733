// The preference store: integers and strings under string keys, kept in memory and written to
// one file at the end of any frame that changed it (a unique temporary file in the same folder,
// flush, rename). A missing file is an empty store. Nothing the user had is ever lost: a file
// that does not parse is moved aside, a file with a few bad values keeps its good ones (and a
// copy of the original), and a file that cannot be read at all is left alone while the program
// runs on defaults in memory.
#pragma once

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace pb {

class Prefs {
  public:
    using Stored = std::variant<int, std::string>;

    static Prefs& get();

    // Binds the store to a file and reads it.
    void open(const std::string& path);
    void openInMemory();  // no file: for tests and benchmarks
    const std::string& path() const { return path_; }
    // True when the file could not be read: the store runs on defaults and never writes it.
    bool memoryOnly() const { return memoryOnly_; }

    int getInt(const std::string& key, int def = 0) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setInt(const std::string& key, int v);
    void setString(const std::string& key, const std::string& v);
    bool hasKey(const std::string& key) const;
    void deleteAll();

    bool dirty() const { return dirty_; }
    // Writes the file if something changed; false (and an error in the log) when it failed.
    // Another instance may have written the file since this one read it: under a lock on the
    // folder the file is read again and only the keys this instance changed are written over it.
    bool flush();
    // The frame loop's write: as flush(), but after a failed write the next try waits, 1 s and
    // then twice as long each time up to a minute, so a full disk is not hammered every frame.
    bool flushIfDue();
    // The last write failed (reported once in the log; still pending).
    bool failing() const { return failing_; }
    int failedWrites() const { return failedWrites_; }  // in a row, since the last success
    // Seconds on a steady clock, for the back-off (tests set their own).
    using Clock = double (*)();
    void setClock(Clock c) { clock_ = c; }

    const std::map<std::string, Stored>& values() const { return values_; }
    static std::string defaultPath();  // the user's data folder

    // What a store file's text holds. `error` is set when the text is not a JSON object at all;
    // otherwise every good value is in `values`, and each value that had to be replaced or
    // clamped has a line in `problems`.
    struct Parsed {
        std::map<std::string, Stored> values;
        std::vector<std::string> problems;
        std::string error;
    };
    static Parsed parse(const std::string& text);

  private:
    std::map<std::string, Stored> values_;
    std::string path_;       // as given
    std::string writePath_;  // the file itself, symbolic links followed
    bool dirty_ = false;
    // What this instance changed since its last write: those keys are written over the file as
    // it is then; `replaceAll_` (emptied, or repaired at open) writes these values whole.
    std::set<std::string> changed_;
    bool replaceAll_ = false;
    bool failing_ = false;  // the last write failed: reported once, retried after a pause
    int failedWrites_ = 0;
    double retryAt_ = 0;
    Clock clock_ = nullptr;
    bool memoryOnly_ = false;               // unreadable file: never written
    mutable std::set<std::string> warned_;  // keys read as the wrong kind, reported once
};

}  // namespace pb
