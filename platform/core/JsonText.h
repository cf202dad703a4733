// JSON text whose numbers may not fit a double. nlohmann refuses a whole document over one such
// number and names no place, so each one is set aside before parsing and reported afterwards by
// its JSON pointer: the layout loader names the place, the preference store drops just that value.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

struct HugeNumber {
    std::string pointer;  // "/root/children/3/x"
    std::string token;    // as written: "1e400"
};

namespace detail {
// Replaces each number token outside double range by a placeholder string; the tokens in order.
std::string maskHugeNumbers(const std::string& text, std::vector<std::string>& tokens);
// The index of the token whose placeholder `s` is, or -1.
int hugeNumberIndex(const std::string& s);
}  // namespace detail

// A key as one token of a JSON pointer: "~" as "~0", "/" as "~1".
std::string escapePointerToken(std::string_view key);
void appendPointerToken(std::string& out, std::string_view key);  // the same, onto `out`

// Parses `text` (throws J::parse_error as J::parse does); numbers outside double range become
// null and are listed in `huge`, in document order.
template <class J>
J parseJsonText(const std::string& text, std::vector<HugeNumber>& huge, bool ignoreComments) {
    std::vector<std::string> tokens;
    std::string masked = detail::maskHugeNumbers(text, tokens);
    J j = J::parse(tokens.empty() ? text : masked, nullptr, true, ignoreComments);
    if (tokens.empty()) return j;
    auto walk = [&](auto& self, J& v, const std::string& ptr) -> void {
        if (v.is_string()) {
            int k = detail::hugeNumberIndex(v.template get_ref<const std::string&>());
            if (k >= 0 && std::size_t(k) < tokens.size()) {
                huge.push_back({ptr, tokens[std::size_t(k)]});
                v = nullptr;
            }
        } else if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it)
                self(self, it.value(), ptr + "/" + escapePointerToken(it.key()));
        } else if (v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i)
                self(self, v[i], ptr + "/" + std::to_string(i));
        }
    };
    walk(walk, j, "");
    return j;
}

}  // namespace pb
