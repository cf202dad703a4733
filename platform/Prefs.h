// The preference store: integers and strings under string keys, kept in memory and written to
// one file at the end of any frame that changed it (temporary file, flush, rename). A missing
// file is an empty store; an unreadable one is moved aside and reported.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace pb {

class Prefs {
public:
    static Prefs& get();

    // Binds the store to a file and reads it.
    void open(const std::string& path);
    void openInMemory();  // no file: for tests and benchmarks
    const std::string& path() const { return path_; }

    int getInt(const std::string& key, int def = 0) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setInt(const std::string& key, int v);
    void setString(const std::string& key, const std::string& v);
    bool hasKey(const std::string& key) const;
    void deleteAll();

    bool dirty() const { return dirty_; }
    // Writes the file if something changed; false (and an error in the log) when it failed.
    bool flush();

    const std::map<std::string, std::variant<int, std::string>>& values() const { return values_; }
    static std::string defaultPath();  // the user's data folder

private:
    std::map<std::string, std::variant<int, std::string>> values_;
    std::string path_;
    bool dirty_ = false;
    bool failing_ = false;  // the last write failed: reported once, retried every frame
};

}  // namespace pb
