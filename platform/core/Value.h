// A loosely typed value: what the layout, the scenario driver and the host pass into fields and
// operations. Enumerations travel as their integer value.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Object.h"

namespace pb {

using Callback = std::function<void()>;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // "#RRGGBB" or "#RRGGBBAA" in hex digits; false for anything else. The one colour parser:
    // the layout, the registry's conversions and the scenario driver all read colours with it.
    static bool parse(std::string_view text, Color& out);
};

using ValueBase = std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3,
                               Color, Object*, Callback>;

struct Value : ValueBase {
    using ValueBase::ValueBase;
    Value() = default;
    Value(const char* s) : ValueBase(std::string(s)) {}
    Value(double d) : ValueBase(float(d)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(*this); }
    bool isNumber() const {
        return std::holds_alternative<int>(*this) || std::holds_alternative<float>(*this);
    }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(*this);
    }
    template <class T>
    const T& as() const {
        return std::get<T>(*this);
    }
    float toFloat() const;  // int or float; 0 otherwise
    int toInt() const;      // int, whole float or bool; 0 otherwise
    bool toBool() const;
    Object* toObject() const { return is<Object*>() ? as<Object*>() : nullptr; }

    // For messages and reports: 3, 0.25, true, "text", (1, 2), Node "Canvas".
    std::string describe() const;
};

}  // namespace pb
