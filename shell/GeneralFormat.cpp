// General-format float text: shortest round-trip digits, then fixed or scientific notation.
#include "shell/GeneralFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Fixed notation covers numbers up to this many integer digits (or more, when the value needs
// more significant digits anyway); beyond it, and below 1e-4, scientific notation takes over.
constexpr int kMaxFixedDigits = 9;
constexpr int kMinScale = -3;

}  // namespace

std::string generalFormat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "∞" : "-∞";

    // Shortest digits in scientific form: "-7.5e+00".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, std::size_t(res.ptr - buf));

    std::string out;
    if (!sci.empty() && sci.front() == '-') {
        out.push_back('-');
        sci.remove_prefix(1);
    }
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits.push_back(c);
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    if (digits == "0") return out + "0";

    const int count = int(digits.size());
    const int scale = exponent + 1;  // digits before the decimal point
    const bool scientific = scale > std::max(count, kMaxFixedDigits) || scale < kMinScale;

    if (scientific) {
        out.push_back(digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        std::string ex = std::to_string(std::abs(exponent));
        if (ex.size() < 2) ex = "0" + ex;
        return out + ex;
    }
    if (scale <= 0) {
        out += "0.";
        out.append(std::size_t(-scale), '0');
        return out + digits;
    }
    if (scale >= count) {
        out += digits;
        return out.append(std::size_t(scale - count), '0');
    }
    out.append(digits, 0, std::size_t(scale));
    out.push_back('.');
    return out.append(digits, std::size_t(scale));
}
