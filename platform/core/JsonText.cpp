// Setting aside JSON numbers that do not fit a double (see JsonText.h).
#include "platform/core/JsonText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace pb::detail {

namespace {
// A string no hand-written layout or store holds: SOH, a name, then the token's index.
const std::string kMark = std::string("\x01pb-huge-number#");
}  // namespace

std::string maskHugeNumbers(const std::string& text, std::vector<std::string>& tokens) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0, n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '"') {  // a string, escapes included, copied as it is
            std::size_t j = i + 1;
            while (j < n && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            j = std::min(n, j + 1);
            out.append(text, i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && (text[i + 1] == '/' || text[i + 1] == '*')) {
            std::size_t j = text[i + 1] == '/' ? text.find('\n', i) : text.find("*/", i + 2);
            j = j == std::string::npos ? n : text[i + 1] == '/' ? j : j + 2;
            out.append(text, i, j - i);
            i = j;
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t j = i + 1;
            while (j < n && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                             text[j] == 'e' || text[j] == 'E' || text[j] == '+' || text[j] == '-'))
                ++j;
            std::string token = text.substr(i, j - i);
            double v = std::strtod(token.c_str(), nullptr);
            if (std::isinf(v)) {
                out += "\"\\u0001pb-huge-number#" + std::to_string(tokens.size()) + "\"";
                tokens.push_back(std::move(token));
            } else {
                out += token;
            }
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

int hugeNumberIndex(const std::string& s) {
    if (s.size() <= kMark.size() || s.compare(0, kMark.size(), kMark) != 0) return -1;
    int k = 0;
    for (std::size_t i = kMark.size(); i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])) || k > 100000000) return -1;
        k = k * 10 + (s[i] - '0');
    }
    return k;
}

}  // namespace pb::detail

namespace pb {

void appendPointerToken(std::string& out, std::string_view key) {
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
}

std::string escapePointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    appendPointerToken(out, key);
    return out;
}

}  // namespace pb
