// Setting aside JSON numbers that do not fit a double (see JsonText.h).
#include "platform/core/JsonText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace pb::detail {

namespace {
// A string no hand-written layout or store holds: SOH, a name, then the token's index.
const std::string kMark = std::string("\x01pb-huge-number#");

// Walks the text's tokens: `copy(i, j)` for a piece that is no number (a string with its escapes,
// a comment, any other character), `number(i, j)` for a number; either may stop the walk by
// returning false.
template <class Copy, class Number>
void walkNumbers(const std::string& text, Copy&& copy, Number&& number) {
    std::size_t i = 0, n = text.size();
    while (i < n) {
        char c = text[i];
        std::size_t j = i + 1;
        bool isNumber = false;
        if (c == '"') {
            while (j < n && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            j = std::min(n, j + 1);
        } else if (c == '/' && i + 1 < n && (text[i + 1] == '/' || text[i + 1] == '*')) {
            j = text[i + 1] == '/' ? text.find('\n', i) : text.find("*/", i + 2);
            j = j == std::string::npos ? n : text[i + 1] == '/' ? j : j + 2;
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            while (j < n && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                             text[j] == 'e' || text[j] == 'E' || text[j] == '+' || text[j] == '-'))
                ++j;
            isNumber = true;
        }
        if (!(isNumber ? number(i, j) : copy(i, j))) return;
        i = j;
    }
}

// Whether the number text[i, j) lies outside double range: it takes an exponent, or more digits
// than any double has, for that; only then is it converted to see.
bool overflows(const std::string& text, std::size_t i, std::size_t j) {
    bool exponent = false;
    for (std::size_t k = i; k < j && !exponent; ++k) exponent = text[k] == 'e' || text[k] == 'E';
    if (!exponent && j - i <= 300) return false;
    return std::isinf(std::strtod(text.substr(i, j - i).c_str(), nullptr));
}

}  // namespace

std::string maskHugeNumbers(const std::string& text, std::vector<std::string>& tokens) {
    // Most texts hold none: looked for before anything is copied.
    bool any = false;
    walkNumbers(
        text, [](std::size_t, std::size_t) { return true; },
        [&](std::size_t i, std::size_t j) { return !(any = overflows(text, i, j)); });
    if (!any) return {};
    std::string out;
    out.reserve(text.size());
    walkNumbers(
        text,
        [&](std::size_t i, std::size_t j) {
            out.append(text, i, j - i);
            return true;
        },
        [&](std::size_t i, std::size_t j) {
            if (overflows(text, i, j)) {
                out += "\"\\u0001pb-huge-number#" + std::to_string(tokens.size()) + "\"";
                tokens.push_back(text.substr(i, j - i));
            } else {
                out.append(text, i, j - i);
            }
            return true;
        });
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
