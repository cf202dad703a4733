// The preference store's file: a JSON object of integers and strings, replaced atomically.
#include "Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Log.h"

namespace pb {

namespace fs = std::filesystem;

// Holds the preferences in values_ and mirrors them to one JSON file. open fills the map from the
// file, or starts empty, and from then on the getters and setters touch memory only. The setters
// and deleteAll mark the store dirty; flush writes the whole map out and clears the mark once that
// has worked. path_ links the two ends: while it is empty, flush writes nothing.
Prefs& Prefs::get() {
    static Prefs p;
    return p;
}

std::string Prefs::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_DATA_HOME counts as unset. With HOME=/home/u the result is
    // /home/u/.local/share/prankbox/prefs.json; without HOME it lies below the current directory.
    fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : ".") / ".local/share";
    return (base / "prankbox" / "prefs.json").string();
}

void Prefs::openInMemory() {
    values_.clear();
    path_.clear();
    dirty_ = false;
    failing_ = false;
}

namespace {
// Moves an unreadable store aside, never deleting it, so nothing the user had is lost.
void moveAside(const fs::path& p, const std::string& why) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    fs::path aside = p;
    aside += std::string(".corrupt-") + stamp;
    // A rename would replace an existing file, so a second store moved aside within the same
    // second gets -1 after its stamp, the next one -2.
    for (int i = 1; fs::exists(aside); ++i) {
        aside = p;
        aside += fmt::format(".corrupt-{}-{}", stamp, i);
    }
    std::error_code ec;
    fs::rename(p, aside, ec);
    Log::error(fmt::format("preference store {} is unreadable ({}); moved to {}, starting empty",
                           p.string(), why, ec ? "(could not move: " + ec.message() + ")"
                                               : aside.string()));
}
}  // namespace

void Prefs::open(const std::string& path) {
    openInMemory();
    path_ = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // no file yet: an empty store
    std::stringstream buf;
    buf << in.rdbuf();
    in.close();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(buf.str());
    } catch (const nlohmann::json::parse_error& e) {
        moveAside(path, e.what());
        return;
    }
    if (!j.is_object()) {
        moveAside(path, "not a JSON object");
        return;
    }
    for (auto& [k, v] : j.items()) {
        if (v.is_number_integer()) values_[k] = v.get<int>();
        else if (v.is_string()) values_[k] = v.get<std::string>();
        else {
            // One value of another type, such as 1.5 or true, rejects the whole file, and entries
            // read before it are dropped too. path_ stays set, so the first flush after a change
            // writes a new file there.
            values_.clear();
            moveAside(path, "the value of \"" + k + "\" is neither an integer nor a string");
            return;
        }
    }
}

int Prefs::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // A key that holds a string gives def, with no conversion: "12" does not read as 12.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return def;
}

std::string Prefs::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}

void Prefs::setInt(const std::string& key, int v) {
    values_[key] = v;
    dirty_ = true;
}

void Prefs::setString(const std::string& key, const std::string& v) {
    values_[key] = v;
    dirty_ = true;
}

bool Prefs::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Prefs::deleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Prefs::flush() {
    if (!dirty_) return true;
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) std::visit([&](auto& x) { j[k] = x; }, v);
    std::string text = j.dump(1) + "\n";

    fs::path target(path_);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // In the target's own directory, since rename can replace a file in one step only within one
    // file system.
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    std::size_t off = 0;
    while (ok && off < text.size()) {
        // write may take only a part: if it accepts 60 of 100 bytes, off becomes 60 and the next
        // round sends the other 40.
        ssize_t w = ::write(fd, text.data() + off, text.size() - off);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) off += std::size_t(w);
    }
    // The data must reach the disk before the rename, or a crash could leave the real name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        if (!failing_)
            Log::error(fmt::format("could not write the preference store {}: {}", path_,
                                   std::strerror(errno)));
        failing_ = true;
        ::unlink(tmp.c_str());
        return false;  // stays dirty: the next frame tries again
    }
    // Make the rename itself durable.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    dirty_ = false;
    failing_ = false;
    return true;
}

}  // namespace pb
