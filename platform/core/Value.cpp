// Conversions and descriptions of loosely typed values.
#include "platform/core/Value.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/Node.h"

namespace pb {

// Turns loosely typed values into the plain types a caller asks for, and into short text for
// messages. A conversion tests the alternatives it accepts in turn and falls back to zero or
// false, so a wrong type does not throw. Hex colours are read pair by pair into four channels, and
// a missing alpha keeps 255. Object lifetime is handled here too: hooks are registered once, and a
// dying object passes its address to each of them.
bool Color::parse(std::string_view s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    int c[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < s.size(); i += 2) {
        auto [p, ec] = std::from_chars(s.data() + i, s.data() + i + 2, c[i / 2], 16);
        if (ec != std::errc() || p != s.data() + i + 2) return false;
    }
    out = rgba8(c[0], c[1], c[2], c[3]);
    return true;
}

namespace {
// Plain pointers in static storage: objects that outlive the frame loop (a static tree) are
// destroyed during exit, after anything with a destructor may already have gone.
constexpr int kMaxForgetHooks = 4;
Object::ForgetHook gForgetHooks[kMaxForgetHooks] = {};
}  // namespace

// The derived parts are already destroyed here, so a hook can use the pointer as an address to
// look up and forget, not as a live Node or Component.
Object::~Object() {
    for (ForgetHook h : gForgetHooks)
        if (h) h(this);
}

void Object::addForgetHook(ForgetHook hook) {
    // Slots fill from the front and are not cleared, so reaching an empty one proves the hook is
    // new.
    for (ForgetHook& h : gForgetHooks) {
        if (h == hook) return;
        if (!h) {
            h = hook;
            return;
        }
    }
    std::abort();  // more parts than slots: raise kMaxForgetHooks
}

float Value::toFloat() const {
    if (is<float>()) return as<float>();
    if (is<int>()) return float(as<int>());
    if (is<bool>()) return as<bool>() ? 1.f : 0.f;
    return 0.f;
}

int Value::toInt() const {
    if (is<int>()) return as<int>();
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where a cast would give 2 and
    // -2.
    if (is<float>()) return int(std::lround(as<float>()));
    if (is<bool>()) return as<bool>() ? 1 : 0;
    return 0;
}

bool Value::toBool() const {
    if (is<bool>()) return as<bool>();
    if (is<int>()) return as<int>() != 0;
    if (is<float>()) return as<float>() != 0.f;
    if (is<Object*>()) return as<Object*>() != nullptr;
    return false;
}

std::string Value::describe() const {
    struct V {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return fmt::format("{:g}", f); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(glm::vec2 v) const { return fmt::format("({:g}, {:g})", v.x, v.y); }
        std::string operator()(glm::vec3 v) const {
            return fmt::format("({:g}, {:g}, {:g})", v.x, v.y, v.z);
        }
        std::string operator()(Color c) const {
            // Channels print on the 0 to 255 scale: 0.5 becomes 127.5 and shows as 128.
            return fmt::format("({:g} {:g} {:g} {:g})", std::round(c.r * 255),
                               std::round(c.g * 255), std::round(c.b * 255), std::round(c.a * 255));
        }
        std::string operator()(Object* o) const {
            if (!o) return "null";
            if (auto* n = dynamic_cast<Node*>(o)) return "Node \"" + n->name + "\"";
            return o->typeName();
        }
        std::string operator()(const Callback&) const { return "callback"; }
    };
    return std::visit(V{}, static_cast<const ValueBase&>(*this));
}

}  // namespace pb
