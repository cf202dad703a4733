// JSON pointers and the texts of the loader's messages.
#include "platform/layout/JsonPointer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/core/JsonText.h"

namespace pb::loader {

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

// ---- JSON pointers --------------------------------------------------------------------------

std::string escapeToken(std::string_view t) { return escapePointerToken(t); }

// Built in one piece: the loader makes one for every value it reads.
std::string at(const std::string& ptr, std::string_view key) {
    std::string out;
    out.reserve(ptr.size() + 1 + key.size() + 4);
    out += ptr;
    out += '/';
    appendPointerToken(out, key);
    return out;
}
std::string at(const std::string& ptr, std::size_t i) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    std::string out;
    out.reserve(ptr.size() + 1 + std::size_t(end - digits));
    out += ptr;
    out += '/';
    out.append(digits, end);
    return out;
}

// "/a/b~1c" into its unescaped tokens; false when it is not a JSON pointer.
bool splitPointer(std::string_view p, std::vector<std::string>& out) {
    out.clear();
    if (p.empty()) return true;
    if (p[0] != '/') return false;
    std::string tok;
    for (std::size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            out.push_back(std::move(tok));
            tok.clear();
            continue;
        }
        if (p[i] == '~') {
            if (i + 1 >= p.size() || (p[i + 1] != '0' && p[i + 1] != '1')) return false;
            tok += p[i + 1] == '0' ? '~' : '/';
            ++i;
            continue;
        }
        tok += p[i];
    }
    return true;
}

bool isPrefix(const std::string& prefix, const std::string& ptr) {
    return ptr.size() >= prefix.size() && ptr.compare(0, prefix.size(), prefix) == 0 &&
           (ptr.size() == prefix.size() || ptr[prefix.size()] == '/');
}

namespace {

// Writes at most about `budget` characters of a value, never deeper than the budget allows, so
// a huge or deeply nested value costs no more than a short one.
void shortDump(const Json& j, std::string& out, std::size_t budget) {
    if (out.size() > budget) return;
    if (j.is_array() || j.is_object()) {
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            if (j.is_object())
                out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
            shortDump(*it, out, budget);
        }
        if (out.size() <= budget) out += j.is_array() ? ']' : '}';
        return;
    }
    out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// A JSON value for a message, kept short.
std::string describe(const Json& j) {
    std::string s;
    shortDump(j, s, 40);
    if (s.size() > 40) {
        std::size_t cut = 37;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s = s.substr(0, cut) + "...";
    }
    return s;
}

std::string listKeys(std::initializer_list<const char*> keys) {
    std::string out;
    for (const char* k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

std::string listKeys(std::span<const KeySlot> slots) {
    std::string out;
    for (const KeySlot& s : slots) out += (out.empty() ? "" : ", ") + std::string(s.name);
    return out;
}

bool oneOf(std::string_view k, std::initializer_list<const char*> keys) {
    for (const char* c : keys)
        if (k == c) return true;
    return false;
}

std::optional<std::string> readFile(const fs::path& p) {
    // One open, one look at what was opened and reads of its size: a load reads dozens of files.
    // Not blocking: a pipe in a file's place is refused below rather than waited on.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closing{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string text(std::size_t(st.st_size), '\0');
    std::size_t got = 0;
    char more[4096];
    for (;;) {
        // Its size as looked at first; then whatever it has grown by since.
        const bool full = got == text.size();
        const ssize_t n =
            full ? ::read(fd, more, sizeof more) : ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        if (full) {
            text.append(more, std::size_t(n));
            got = text.size();
        } else {
            got += std::size_t(n);
        }
    }
    text.resize(got);
    return text;
}

}  // namespace pb::loader
