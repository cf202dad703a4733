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
    bool flush();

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
    bool failing_ = false;     // the last write failed: reported once, retried every frame
    bool memoryOnly_ = false;  // unreadable file: never written
    mutable std::set<std::string> warned_;  // keys read as the wrong kind, reported once
};

}  // namespace pb
