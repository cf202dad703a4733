// The preference store's file: a JSON object of integers and strings, replaced atomically.
#include "platform/core/Prefs.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace pb {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The one store shared by the process, built on first use. Until open() gives it a path it behaves
// as an in-memory store: getters return defaults and flush() writes nothing.
Prefs& Prefs::get() {
    static Prefs p;
    return p;
}

std::string Prefs::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An XDG_DATA_HOME that is set but empty counts as unset. With HOME=/h and no XDG_DATA_HOME
    // the result is /h/.local/share/prankbox/prefs.json; without HOME either, the path is relative
    // to the working directory.
    fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : ".") / ".local/share";
    return (base / "prankbox" / "prefs.json").string();
}

void Prefs::openInMemory() {
    values_.clear();
    path_.clear();
    writePath_.clear();
    dirty_ = false;
    changed_.clear();
    replaceAll_ = false;
    failing_ = false;
    failedWrites_ = 0;
    retryAt_ = 0;
    memoryOnly_ = false;
    warned_.clear();
}

namespace {

// Uses the JSON writer to add quotes and escapes. The replace handler matters: by default dump()
// throws on bytes that are not valid UTF-8, and a log message must not fail over a strange key.
std::string quoted(const std::string& s) {
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A short picture of a value for a message; containers are not spelled out (they may be huge).
std::string describe(const Json& v) {
    if (v.is_array()) return v.empty() ? "[]" : "an array";
    if (v.is_object()) return v.empty() ? "{}" : "an object";
    std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    // A float that prints without a point or exponent gets ".0", so a message never seems to say
    // that a plain integer is not an integer.
    if (v.is_number_float() && s.find_first_of(".eE") == std::string::npos) s += ".0";
    // Cuts at 60 bytes in total: 57 of the text plus the three dots.
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

std::string stamp() {
    std::time_t now = std::time(nullptr);
    char buf[32];
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A free name beside the store: prefs.json.KIND-DATE, then -1, -2, ...
fs::path besideName(const fs::path& p, const std::string& kind) {
    std::string base = p.string() + "." + kind + "-" + stamp();
    fs::path name = base;
    std::error_code ec;
    // symlink_status looks at the name itself, so even a dangling link counts as taken. Should the
    // lookup fail, the loop ends with the name it has, and the rename or copy that follows reports
    // the trouble.
    for (int i = 1; fs::exists(fs::symlink_status(name, ec)); ++i)
        name = fmt::format("{}-{}", base, i);
    return name;
}

// Moves an unparsable store aside, never deleting it, so nothing the user had is lost.
void moveAside(const std::string& shown, const fs::path& p, const std::string& why) {
    fs::path aside = besideName(p, "corrupt");
    std::error_code ec;
    fs::rename(p, aside, ec);
    Log::error(fmt::format("preference store {} is unreadable ({}); moved to {}, starting empty",
                           shown, why,
                           ec ? "(could not move: " + ec.message() + ")" : aside.string()));
}

// Follows symbolic links to the file itself, so a write replaces the file and keeps the link.
// Empty `why` when the chain ends (at a file or at nothing).
fs::path followLinks(const fs::path& start, std::string& why) {
    fs::path p = start;
    // Allows chains of up to 40 links: pass 0 looks at the start and pass 40 at what the fortieth
    // link points to. A longer chain, or a loop of links, falls out of the loop and is reported as
    // ELOOP.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        // A failed lstat also ends the chain without setting `why`. The target may simply not
        // exist yet, and open() tells that apart from a real error with its own stat.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::error_code ec;
        fs::path target = fs::read_symlink(p, ec);
        if (ec) {
            why = ec.message();
            return p;
        }
        // A relative link target is relative to the folder that holds the link, not to the working
        // directory.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    why = std::strerror(ELOOP);
    return p;
}

// A write killed half-way leaves its temporary file behind. One that has not changed for ten
// minutes belongs to no running writer: take it away, so crashes do not pile files up.
void removeStaleTemporaries(const fs::path& file) {
    std::error_code ec;
    // Must match the template flush() hands to mkostemp: the file name, ".tmp-" and six
    // characters. Changing one without the other leaves temporaries behind for good.
    const std::string prefix = file.filename().string() + ".tmp-";
    fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        auto when = fs::last_write_time(it->path(), ec);
        if (!ec && now - when > std::chrono::minutes(10) && it->is_regular_file(ec))
            fs::remove(it->path(), ec);
        // The loop condition also tests `ec`, so an error on one entry, such as a file that
        // vanished meanwhile, is cleared here to let the scan go on.
        ec.clear();
    }
}

// Appends everything up to end of file to `out`. On false, errno holds the reason, and the caller
// must save it before making another system call.
bool readAll(int fd, std::string& out) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, std::size_t(n));
    }
}

}  // namespace

Prefs::Parsed Prefs::parse(const std::string& text) {
    Parsed r;
    Json j;
    std::vector<HugeNumber> huge;
    try {
        j = parseJsonText<Json>(text, huge, false);
    } catch (const Json::exception& e) {
        r.error = e.what();
        return r;
    }
    if (!j.is_object()) {
        r.error = "not a JSON object";
        return r;
    }
    // A number too large for a double is judged like any other value: a whole number is clamped,
    // anything else gives way to its default. Inside an array or object it is just part of it.
    std::map<std::string, std::string> hugeValues;
    for (const HugeNumber& h : huge)
        if (h.pointer.size() > 1 && h.pointer.find('/', 1) == std::string::npos)
            hugeValues[h.pointer.substr(1)] = h.token;
    for (auto& [k, v] : j.items()) {
        auto big = v.is_null() ? hugeValues.find(escapePointerToken(k)) : hugeValues.end();
        if (big != hugeValues.end()) {
            const std::string& token = big->second;
            if (token.find_first_of(".eE") == std::string::npos) {
                int c = token[0] == '-' ? INT_MIN : INT_MAX;
                r.problems.push_back(fmt::format(
                    "{} = {} is outside the integer range; clamped to {}", quoted(k), token, c));
                r.values[k] = c;
            } else {
                r.problems.push_back(fmt::format(
                    "{} holds {}, not an integer or a string; its default is used", quoted(k),
                    token.size() > 60 ? token.substr(0, 57) + "..." : token));
            }
        } else if (v.is_string()) {
            r.values[k] = v.get<std::string>();
        } else if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            int c = u > std::uint64_t(INT_MAX) ? INT_MAX : int(u);
            if (u > std::uint64_t(INT_MAX))
                r.problems.push_back(fmt::format(
                    "{} = {} is outside the integer range; clamped to {}", quoted(k), u, c));
            r.values[k] = c;
        } else if (v.is_number_integer()) {
            auto i = v.get<std::int64_t>();
            int c = i < INT_MIN ? INT_MIN : i > INT_MAX ? INT_MAX : int(i);
            if (c != i)
                r.problems.push_back(fmt::format(
                    "{} = {} is outside the integer range; clamped to {}", quoted(k), i, c));
            r.values[k] = c;
        } else {
            r.problems.push_back(
                fmt::format("{} holds {}, not an integer or a string; its default is used",
                            quoted(k), describe(v)));
        }
    }
    return r;
}

void Prefs::open(const std::string& path) {
    openInMemory();
    path_ = path;
    std::string why;
    fs::path file = followLinks(path, why);
    writePath_ = file.string();
    std::string shown = writePath_ == path_ ? path_ : path_ + " (" + writePath_ + ")";
    // The file is there but cannot be had: leave it exactly as it is and run on defaults.
    auto unreadable = [&](const std::string& reason) {
        memoryOnly_ = true;
        Log::error(
            fmt::format("preference store {} cannot be read ({}); running on defaults in "
                        "memory, nothing will be saved",
                        shown, reason));
    };
    if (!why.empty()) return unreadable(why);
    removeStaleTemporaries(file);

    struct stat st {};
    if (::stat(writePath_.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return;  // no store yet
        return unreadable(std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) return unreadable("it is a directory, not a file");
    if (!S_ISREG(st.st_mode)) return unreadable("it is not a regular file");
    int fd = ::open(writePath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unreadable(std::strerror(errno));
    std::string text;
    bool ok = readAll(fd, text);
    int err = errno;
    ::close(fd);
    if (!ok) return unreadable(std::strerror(err));

    Parsed p = parse(text);
    if (!p.error.empty()) {
        moveAside(shown, file, p.error);
        return;
    }
    values_ = std::move(p.values);
    if (p.problems.empty()) return;
    // Keep every good value; the repaired store is written back, so keep the original first.
    for (const auto& line : p.problems)
        Log::warning(fmt::format("preference store {}: {}", shown, line));
    fs::path copy = besideName(file, "original");
    std::error_code ec;
    fs::copy_file(file, copy, ec);
    if (ec) {
        // A full disk leaves the copy begun and empty: it is no copy, take it away.
        std::error_code ignored;
        fs::remove(copy, ignored);
        memoryOnly_ = true;
        Log::error(
            fmt::format("preference store {}: could not keep a copy of the original as {} "
                        "({}); running in memory, nothing will be saved",
                        shown, copy.string(), ec.message()));
        return;
    }
    Log::warning(
        fmt::format("preference store {}: the original file is kept as {}", shown, copy.string()));
    dirty_ = true;
    replaceAll_ = true;
}

// An absent key gives the default silently; a key holding a string gives the default and one
// warning. The warning returns only after the key is set again or the store is reset, so a read in
// every frame does not flood the log.
int Prefs::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    if (warned_.insert(key).second)
        Log::warning(fmt::format("preference {} holds {}, not an integer; the default {} is used",
                                 quoted(key), quoted(std::get<std::string>(it->second)), def));
    return def;
}

std::string Prefs::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    if (warned_.insert(key).second)
        Log::warning(fmt::format("preference {} holds {}, not a string; the default {} is used",
                                 quoted(key), std::get<int>(it->second), quoted(def)));
    return def;
}

void Prefs::setInt(const std::string& key, int v) {
    values_[key] = v;
    warned_.erase(key);
    changed_.insert(key);
    dirty_ = true;
}

void Prefs::setString(const std::string& key, const std::string& v) {
    values_[key] = v;
    warned_.erase(key);
    changed_.insert(key);
    dirty_ = true;
}

bool Prefs::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Prefs::deleteAll() {
    values_.clear();
    warned_.clear();
    changed_.clear();
    replaceAll_ = true;
    dirty_ = true;
}

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Holds an advisory lock on the store's folder while a write reads and replaces the file, so two
// instances take turns. The folder, not the file: the file is replaced by every write.
class FolderLock {
  public:
    explicit FolderLock(const std::string& dir) {
#ifndef __EMSCRIPTEN__
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
#else
        (void)dir;
#endif
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_ = -1;
};

// The store's values as another instance may have left them; nothing when there is no readable
// store (a write then puts this instance's values in its place whole). `text`: the file as read.
std::optional<std::map<std::string, Prefs::Stored>> valuesOnDisk(const std::string& file,
                                                                 std::string& text) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    bool ok = readAll(fd, text);
    ::close(fd);
    if (!ok) return std::nullopt;
    Prefs::Parsed p = Prefs::parse(text);
    if (!p.error.empty()) return std::nullopt;
    return std::move(p.values);
}

}  // namespace

bool Prefs::flushIfDue() {
    if (!dirty_) return true;
    if (failing_ && (clock_ ? clock_() : steadySeconds()) < retryAt_) return false;
    return flush();
}

bool Prefs::flush() {
    if (!dirty_) return true;
    if (path_.empty() || memoryOnly_) {
        dirty_ = false;
        return true;
    }
    fs::path target(writePath_);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    FolderLock lock(target.has_parent_path() ? target.parent_path().string() : ".");

    // This instance's changes over the store as it is now.
    std::map<std::string, Stored> merged;
    std::string diskText;
    auto onDisk = replaceAll_ ? std::nullopt : valuesOnDisk(writePath_, diskText);
    if (!onDisk) {
        merged = values_;
    } else {
        merged = std::move(*onDisk);
        for (const std::string& key : changed_) {
            auto it = values_.find(key);
            if (it != values_.end()) merged[key] = it->second;
        }
    }
    Json j = Json::object();
    for (auto& kv : merged) std::visit([&](auto& x) { j[kv.first] = x; }, kv.second);
    std::string text = j.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
    if (onDisk && !failing_ && text == diskText) {
        // The store holds these values, written just so: replacing it (and waiting for the
        // disk twice) would change nothing.
        values_ = std::move(merged);
        changed_.clear();
        dirty_ = false;
        return true;
    }

    // A unique temporary file beside the store (the same file system, so the rename is atomic;
    // a name of its own, so two instances never write into each other's file).
    std::string tmp = writePath_ + ".tmp-XXXXXX";
    std::string failed;
    int err = 0;
    auto fail = [&](const std::string& what) {
        if (failed.empty()) {
            err = errno;
            failed = what;
        }
    };
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) fail("creating " + tmp);
    struct stat st {};
    mode_t mode = ::stat(writePath_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    if (fd >= 0 && ::fchmod(fd, mode) != 0) fail("setting the mode of " + tmp);
    std::size_t off = 0;
    while (fd >= 0 && failed.empty() && off < text.size()) {
        ssize_t w = ::write(fd, text.data() + off, text.size() - off);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            fail("writing " + tmp);
        } else {
            off += std::size_t(w);
        }
    }
    if (fd >= 0 && failed.empty() && ::fsync(fd) != 0) fail("flushing " + tmp);
    if (fd >= 0 && ::close(fd) != 0) fail("closing " + tmp);
    if (failed.empty() && std::rename(tmp.c_str(), writePath_.c_str()) != 0)
        fail("renaming " + tmp + " to " + writePath_);
    if (!failed.empty()) {
        if (!failing_)
            Log::error(fmt::format("could not write the preference store {}: {} failed: {}", path_,
                                   failed, std::strerror(err)));
        failing_ = true;
        ++failedWrites_;
        retryAt_ = (clock_ ? clock_() : steadySeconds()) +
                   std::min(60.0, std::ldexp(1.0, std::min(failedWrites_ - 1, 6)));
        if (fd >= 0) ::unlink(tmp.c_str());
        return false;  // stays dirty: a later frame tries again
    }
    // Make the rename itself durable.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (failing_) Log::log(fmt::format("the preference store {} is written again", path_));
    values_ = std::move(merged);
    changed_.clear();
    replaceAll_ = false;
    dirty_ = false;
    failing_ = false;
    failedWrites_ = 0;
    return true;
}

}  // namespace pb
