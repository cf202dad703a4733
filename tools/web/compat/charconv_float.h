// Floating-point std::to_chars and std::from_chars for the web toolchain, whose libc++ has only
// the integer ones. Force-included into every web source (-include); the desktop never sees it.
// The results match the standard ones for what the program uses: shortest round-trip digits in
// to_chars, the C locale's strtod in from_chars (which is what emscripten's libc has).
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

namespace pb_charconv {

// Shortest "%.*e" (or "%.*f" / "%.*g") that reads back as the same value.
template <class F>
inline to_chars_result shortest(char* first, char* last, F value, chars_format fmt) {
    char buf[64];
    const char* conv = fmt == chars_format::fixed        ? "%.*f"
                       : fmt == chars_format::scientific ? "%.*e"
                                                         : "%.*g";
    int n = 0;
    const int maxDigits = sizeof(F) == sizeof(float) ? 9 : 17;
    for (int p = fmt == chars_format::general ? 1 : 0; p <= maxDigits; ++p) {
        n = std::snprintf(buf, sizeof buf, conv, p, double(value));
        if (n <= 0 || n >= int(sizeof buf)) break;
        if (F(std::strtod(buf, nullptr)) == value) break;
    }
    if (n <= 0 || n >= int(sizeof buf) || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buf, std::size_t(n));
    return {first + n, errc()};
}

template <class F>
inline from_chars_result parse(const char* first, const char* last, F& value, chars_format fmt) {
    // No leading whitespace or '+', no hexadecimal: as the standard one reads.
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
        return {first, errc::invalid_argument};
    std::string text(first, last);
    std::size_t x = text.find_first_of("xX");
    if (x != std::string::npos) text.resize(x);
    if (fmt == chars_format::fixed) {
        std::size_t e = text.find_first_of("eE");
        if (e != std::string::npos) text.resize(e);
    }
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE ||
        (sizeof(F) == sizeof(float) && std::isfinite(d) && std::fabs(d) > 3.4028235e38))
        return {stop, errc::result_out_of_range};
    value = F(d);
    return {stop, errc()};
}

}  // namespace pb_charconv

inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
    return pb_charconv::shortest(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
    return pb_charconv::shortest(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return pb_charconv::shortest(first, last, value, chars_format::general);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return pb_charconv::shortest(first, last, value, chars_format::general);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return pb_charconv::parse(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return pb_charconv::parse(first, last, value, fmt);
}

}  // namespace std
#endif
#endif
