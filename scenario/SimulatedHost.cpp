// Records host calls and answers them from the scenario's script.
#include "scenario/SimulatedHost.h"

#include <charconv>

namespace pb {

// Plays the host's side of a call: it records the call, then throws if the scenario gave the
// method a failure, and otherwise returns the scripted answer fitted to the kind asked for.
// Recording comes first so that failed calls also appear in calls(). A failure wins over an answer
// for the same method, and both stay in force until replaced or reset.
Value SimulatedHost::call(const std::string& method, const std::vector<Value>& args,
                          std::optional<TypeInfo::Kind> result) {
    calls_.push_back({method, args});
    if (auto f = failures_.find(method); f != failures_.end()) {
        if (f->second == HostCallError::Kind::Missing)
            throw HostCallError(f->second, method, "java.lang.NoSuchMethodError: " + method);
        throw HostCallError(f->second, method,
                            "java.lang.RuntimeException: thrown by the host's " + method);
    }
    // A call that asks for no result gets an empty Value, even when an answer is set.
    if (!result) return {};
    auto it = answers_.find(method);
    const Value* given = it == answers_.end() ? nullptr : &it->second;
    switch (*result) {
        // A text that is no answer of the kind asked for comes back as it is, as an answer the
        // bridge cannot use.
        case TypeInfo::Kind::Bool:
            if (given && given->is<std::string>()) {
                const std::string& t = given->as<std::string>();
                // "true" becomes a bool, while "yes" goes back as text.
                return t == "true" || t == "false" ? Value(t == "true") : *given;
            }
            return Value(given ? given->toBool() : false);
        case TypeInfo::Kind::Int:
        case TypeInfo::Kind::Enum:
            if (given && given->is<std::string>()) {
                const std::string& t = given->as<std::string>();
                int n = 0;
                auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
                // The whole text must be a number that fits an int: "12" gives 12, but "12x" and
                // "99999999999" go back as text.
                return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? Value(n)
                                                                                     : *given;
            }
            return Value(given ? given->toInt() : 0);
        case TypeInfo::Kind::Float:
            return Value(given ? given->toFloat() : 0.f);
        case TypeInfo::Kind::String:
            if (!given) return Value(std::string());
            if (given->is<std::string>()) return *given;
            // Spelled as words, which the Bool case above would read back.
            if (given->is<bool>()) return Value(std::string(given->as<bool>() ? "true" : "false"));
            if (given->is<int>()) return Value(std::to_string(given->as<int>()));
            return Value(given->describe());
        default:
            return given ? *given : Value();
    }
}

}  // namespace pb
