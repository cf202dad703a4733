// Records host calls and answers them from the scenario's script.
#include "scenario/SimulatedHost.h"

namespace pb {

Value SimulatedHost::call(const std::string& method, const std::vector<Value>& args,
                          std::optional<TypeInfo::Kind> result) {
    calls_.push_back({method, args});
    if (!result) return {};
    auto it = answers_.find(method);
    const Value* given = it == answers_.end() ? nullptr : &it->second;
    switch (*result) {
        case TypeInfo::Kind::Bool:
            if (given && given->is<std::string>()) return Value(given->as<std::string>() == "true");
            return Value(given ? given->toBool() : false);
        case TypeInfo::Kind::Int:
        case TypeInfo::Kind::Enum:
            return Value(given ? given->toInt() : 0);
        case TypeInfo::Kind::Float:
            return Value(given ? given->toFloat() : 0.f);
        case TypeInfo::Kind::String:
            if (!given) return Value(std::string());
            if (given->is<std::string>()) return *given;
            if (given->is<bool>()) return Value(std::string(given->as<bool>() ? "true" : "false"));
            if (given->is<int>()) return Value(std::to_string(given->as<int>()));
            return Value(given->describe());
        default:
            return given ? *given : Value();
    }
}

}  // namespace pb
