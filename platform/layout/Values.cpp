// JSON to values: fields, list elements, map entries and struct members written from the layout,
// through the field's type in the registry; assets, references (kept for the second pass) and
// bindings. A wrong shape is reported with what was expected.
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/layout/Loader.h"

namespace pb::loader {

namespace {
// Used both to check the keys and to list them in the message, so the two agree.
const std::initializer_list<const char*> kBindingKeys = {"target", "op", "arg"};
}  // namespace

// The length must match exactly, and out must have room for count floats. On false, out may be
// partly written, so callers read it only after true. Nothing is reported here, which lets
// scalar() try one length after another.
bool Loader::numbers(const Json& j, std::size_t count, float* out) {
    if (!j.is_array() || j.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Reads into a local first, so out keeps its old value when the shape is wrong.
bool Loader::vec2(const Json& j, const Doc* d, const std::string& ptr, glm::vec2& out) {
    float v[2];
    if (!numbers(j, 2, v)) {
        fail(d, ptr, "expected [x, y], got " + describe(j));
        return false;
    }
    out = {v[0], v[1]};
    return true;
}

// Takes the key apart from the pointer, so the longer pointer is put together only when there is
// something to report.
bool Loader::vec2(const Json& j, const Doc* d, const std::string& ptr, std::string_view key,
                  glm::vec2& out) {
    float v[2];
    if (!numbers(j, 2, v)) {
        fail(d, at(ptr, key), "expected [x, y], got " + describe(j));
        return false;
    }
    out = {v[0], v[1]};
    return true;
}

// Writes one component field through the field's own access, not through a raw address as write()
// does. Lists, maps, structs and callbacks are therefore refused here, references go to pointer(),
// and plain values are checked now and set later.
void Loader::writeProperty(const FieldInfo& f, Component* c, const Json& j, const Doc* d,
                           const std::string& ptr, int scope, const std::string& typeName) {
    using K = TypeInfo::Kind;
    const TypeInfo& t = *f.type;
    // The address is null because the value goes in through f.on(c); the slots made in write() are
    // the other way round, with an address and an empty third part.
    Slot slot{&t, nullptr, f.on(c)};
    switch (t.kind) {
        case K::Pointer:
            pointer(t, slot, j, d, ptr, scope);
            return;
        case K::List:
        case K::Map:
        case K::Struct:
        case K::Callback:
            fail(d, ptr, fmt::format("{}.{} cannot be set from the layout", typeName, f.name));
            return;
        // A wrong shape is reported at once and queues nothing; an error from the setter appears
        // only when the queue runs. The closure copies the slot, the value and the pointer text,
        // but d is a plain pointer, so the Doc must live until then.
        default:
            // Set through its setter once references and bindings are in place, so that it
            // acts as it does at run time (a toggle's checkmark and handlers).
            if (auto v = scalar(t, j, d, ptr))
                deferred_.push_back([this, slot, v = *v, d, ptr] { store(slot, v, d, ptr); });
    }
}

// Turns a ReflectError into a reported problem at this pointer, so one refused value does not end
// the load. Other exceptions pass through.
void Loader::store(const Slot& s, const Value& v, const Doc* d, const std::string& ptr) {
    try {
        s.set(v);
    } catch (const ReflectError& e) {
        fail(d, ptr, e.what());
    }
}

// Fills the memory at addr, which must hold an object of type t, and calls itself for elements,
// entries and members. A problem in one of them is reported at its own pointer and its siblings
// are still read.
void Loader::write(const TypeInfo& t, void* addr, const Json& j, const Doc* d,
                   const std::string& ptr, int scope) {
    using K = TypeInfo::Kind;
    switch (t.kind) {
        case K::Pointer:
            pointer(t, Slot{&t, addr, {}}, j, d, ptr, scope);
            return;
        case K::List: {
            if (!j.is_array()) {
                fail(d, ptr, fmt::format("expected an array ({}), got {}", t.name, describe(j)));
                return;
            }
            // The size is set once, before any element address is taken: pointer() and binding()
            // may keep those addresses for later, and another resize could move the elements.
            t.resize(addr, j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                write(*t.element, t.at(addr, i), j[i], d, at(ptr, i), scope);
            return;
        }
        case K::Map: {
            if (!j.is_object()) {
                fail(d, ptr, fmt::format("expected an object ({}), got {}", t.name, describe(j)));
                return;
            }
            if (!t.insert) {
                fail(d, ptr, fmt::format("a {} cannot be filled from the layout", t.name));
                return;
            }
            // JSON keys are always strings, so each is first turned into the map's key type; an
            // entry with a bad key is reported and skipped.
            for (auto& [k, v] : j.items()) {
                std::string kp = at(ptr, k);
                if (auto key = mapKey(*t.key, k, d, kp)) {
                    void* slot = nullptr;
                    try {
                        // insert gives the address of the entry's value, which the nested write
                        // then fills. If it throws there is no address, so the entry must be
                        // skipped.
                        slot = t.insert(addr, *key);
                    } catch (const ReflectError& e) {
                        fail(d, kp, e.what());
                        continue;
                    }
                    write(*t.element, slot, v, d, kp, scope);
                }
            }
            return;
        }
        case K::Struct: {
            if (!j.is_object()) {
                fail(d, ptr, fmt::format("expected an object ({}), got {}", t.name, describe(j)));
                return;
            }
            // Goes by the keys in the JSON, so members the layout leaves out are not touched.
            for (auto& [k, v] : j.items()) {
                if (const TypeInfo::Member* m = t.member(k))
                    write(*m->type, m->address(addr), v, d, at(ptr, k), scope);
                else
                    fail(d, at(ptr, k), fmt::format("{} has no member \"{}\"", t.name, k));
            }
            return;
        }
        case K::Callback:
            binding(t, addr, j, d, ptr, scope);
            return;
        default:
            // Unlike a component's field in writeProperty(), a plain value inside a container is
            // stored at once.
            if (auto v = scalar(t, j, d, ptr)) store(Slot{&t, addr, {}}, *v, d, ptr);
    }
}

// Gives the key as a Value, or nothing after reporting why. An enumeration's key may be a number
// or a name, and the number is tried first.
std::optional<Value> Loader::mapKey(const TypeInfo& kt, const std::string& k, const Doc* d,
                                    const std::string& ptr) {
    using K = TypeInfo::Kind;
    switch (kt.kind) {
        case K::String:
            return Value(k);
        case K::Int:
        case K::Enum: {
            int i = 0;
            auto [p, ec] = std::from_chars(k.data(), k.data() + k.size(), i);
            // The whole key must be used up: "12" gives 12, while "12a" stops early and
            // "3000000000" is out of range for int. For an enumeration such a key then goes on to
            // be tried as a name.
            if (!k.empty() && ec == std::errc() && p == k.data() + k.size()) {
                // Wrapped as JSON so that a numeric key passes the same test as a numeric value in
                // scalar().
                if (kt.kind == K::Enum && !enumNumber(kt, Json(i))) {
                    fail(d, ptr,
                         fmt::format("{} is not a {} number (one of: {})", i, kt.name,
                                     enumChoices(kt)));
                    return std::nullopt;
                }
                return Value(i);
            }
            // Leaves the switch for the "expected an integer key" message at the end, which only
            // integer keys reach.
            if (kt.kind == K::Int) break;
            try {
                return kt.convert(Value(k));
            } catch (const ReflectError& e) {
                fail(d, ptr, e.what());
                return std::nullopt;
            }
        }
        default:
            fail(d, ptr,
                 fmt::format("a map keyed by {} cannot be filled from the layout", kt.name));
            return std::nullopt;
    }
    fail(d, ptr, fmt::format("expected an integer key, got \"{}\"", k));
    return std::nullopt;
}

// Maps 0 to 255 onto 0 to 1: [255, 51, 0, 255] becomes 1, 0.2, 0, 1. Exactly four numbers are
// needed, alpha included. It reports nothing and leaves out alone on failure, so callers can try
// another form.
bool Loader::colorArray(const Json& j, Color& out) {
    float v[4];
    if (!j.is_array() || j.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!j[i].is_number()) return false;
        v[i] = j[i].get<float>();
        // Written as a negation so that a NaN, for which both comparisons are false, is refused
        // too.
        if (!(v[i] >= 0.f && v[i] <= 255.f)) return false;
    }
    out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return true;
}

// The caller must have made sure that j is an integer. Large unsigned numbers go first, because
// the signed read would wrap them: 18446744073709551615 would become -1 and could match an
// enumerator of that value.
bool Loader::enumNumber(const TypeInfo& t, const Json& j) {
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT32_MAX)) return false;
    std::int64_t i = j.get<std::int64_t>();
    for (const auto& [name, value] : t.enumValues)
        if (value == i) return true;
    return false;
}

// Joins the choices for messages, in the form "A = 0, B = 1"; the separator is left out while the
// result is still empty.
std::string Loader::enumChoices(const TypeInfo& t) {
    std::string out;
    for (const auto& [name, value] : t.enumValues)
        out += fmt::format("{}{} = {}", out.empty() ? "" : ", ", name, value);
    return out;
}

// The JSON of a plain value as the Value the field's type takes; reports a wrong shape.
std::optional<Value> Loader::scalar(const TypeInfo& t, const Json& j, const Doc* d,
                                    const std::string& ptr) {
    using K = TypeInfo::Kind;
    // Reports and returns the empty result in one step, so each case can end with it.
    auto wrong = [&](const std::string& expected) -> std::optional<Value> {
        fail(d, ptr, fmt::format("expected {}, got {}", expected, describe(j)));
        return std::nullopt;
    };
    switch (t.kind) {
        case K::Bool:
            if (j.is_boolean()) return Value(j.get<bool>());
            return wrong("true or false");
        case K::Int:
            if (j.is_number_integer()) {
                auto i = j.get<std::int64_t>();
                // Tested on the unsigned value, since i may already have wrapped:
                // 18446744073709551615 reads as -1 and would pass the range test below.
                if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT32_MAX))
                    return wrong("an integer that fits in 32 bits");
                if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                    return wrong("an integer that fits in 32 bits");
                return Value(int(i));
            }
            if (j.is_number_float()) {
                double f = j.get<double>();
                // A whole number written with a fraction part is accepted, so 3.0 gives 3 and 3.5
                // is refused. The bound comes before the cast, because casting a double outside
                // int's range is undefined.
                if (std::floor(f) == f && std::abs(f) < 2147483647.0) return Value(int(f));
            }
            return wrong("an integer");
        case K::Float:
            if (j.is_number()) return Value(j.get<double>());
            return wrong("a number");
        case K::String:
            if (j.is_string()) return Value(j.get<std::string>());
            if (j.is_object()) {
                // The field gets the Chinese text, and the English form is noted in texts_ on the
                // way. An empty result has already been reported by pair(), so nothing is added
                // here. The place is a lambda because it is needed only for a new text.
                auto zh = texts_.pair(
                    j, ptr, [&] { return locate(d, ptr); },
                    [&](const std::string& p, const std::string& w) { fail(d, p, w); });
                return zh ? std::optional<Value>(Value(*zh)) : std::nullopt;
            }
            return wrong("a string or a translated text {\"zh\": ..., \"en\": ...}");
        case K::Enum: {
            Value v;
            if (j.is_string())
                v = j.get<std::string>();
            else if (j.is_number_integer()) {
                // A number is one of the enumeration's own, as a name is.
                if (!enumNumber(t, j)) {
                    fail(d, ptr,
                         fmt::format("{} is not a {} number (one of: {})", describe(j), t.name,
                                     enumChoices(t)));
                    return std::nullopt;
                }
                v = int(j.get<std::int64_t>());
            } else
                return wrong(fmt::format("a {} name or number", t.name));
            // Names and numbers both end in convert; a name that it refuses with a ReflectError is
            // reported here.
            try {
                return t.convert(v);
            } catch (const ReflectError& e) {
                fail(d, ptr, e.what());
                return std::nullopt;
            }
        }
        case K::Vec2: {
            float v[2];
            if (numbers(j, 2, v)) return Value(glm::vec2(v[0], v[1]));
            return wrong("[x, y]");
        }
        case K::Vec3: {
            float v[3];
            if (numbers(j, 3, v)) return Value(glm::vec3(v[0], v[1], v[2]));
            return wrong("[x, y, z]");
        }
        case K::Color: {
            Color c;
            // The array form is tried first, then the string form; c is used only if one of them
            // succeeds.
            if (colorArray(j, c) || (j.is_string() && Color::parse(j.get<std::string>(), c)))
                return Value(c);
            return wrong("a colour [r, g, b, a] (0 to 255) or \"#RRGGBB\" / \"#RRGGBBAA\"");
        }
        // With no type to go by, the JSON's own shape decides: 3 becomes an int, 3.0 and
        // 3000000000 become doubles, and arrays of two, three and four numbers become a Vec2, a
        // Vec3 and a colour. A string stays a string, even one like "#FF0000".
        case K::Any: {
            if (j.is_boolean()) return Value(j.get<bool>());
            // The last test catches unsigned numbers that the signed read wraps into the range;
            // they fall through to the double below.
            if (j.is_number_integer() && j.get<std::int64_t>() >= INT32_MIN &&
                j.get<std::int64_t>() <= INT32_MAX &&
                !(j.is_number_unsigned() && j.get<std::uint64_t>() > INT32_MAX))
                return Value(int(j.get<std::int64_t>()));
            if (j.is_number()) return Value(j.get<double>());
            if (j.is_string()) return Value(j.get<std::string>());
            float v[3];
            Color c;
            if (numbers(j, 2, v)) return Value(glm::vec2(v[0], v[1]));
            if (numbers(j, 3, v)) return Value(glm::vec3(v[0], v[1], v[2]));
            if (colorArray(j, c)) return Value(c);
            return wrong(
                "a number, [x, y], [x, y, z], a colour [r, g, b, a], a string or "
                "true/false");
        }
        default:
            fail(d, ptr, fmt::format("a {} cannot be set from the layout", t.name));
            return std::nullopt;
    }
}

// An asset now; a node or component once the whole tree exists.
void Loader::pointer(const TypeInfo& t, Slot slot, const Json& j, const Doc* d,
                     const std::string& ptr, int scope) {
    using P = TypeInfo::Pointee;
    // Null clears the pointer at once, whatever it points to, so it needs no second pass. The cast
    // gives the Value a typed null object pointer.
    if (j.is_null()) {
        store(slot, Value(static_cast<Object*>(nullptr)), d, ptr);
        return;
    }
    switch (t.pointee) {
        case P::Asset: {
            // asset() has already reported a failure, so the slot is simply left as it was.
            if (Object* a = asset(t, j, d, ptr)) store(slot, Value(a), d, ptr);
            return;
        }
        case P::Node:
        case P::Component:
            if (!j.is_string()) {
                fail(d, ptr, "expected \"#id\" or \"/path\", got " + describe(j));
                return;
            }
            // Only the text is kept, with its scope for the later lookup and d and ptr for
            // messages. The slot may hold a raw address, so what it points to must stay in place
            // until the reference is resolved.
            refs_.push_back(PendingRef{std::move(slot), j.get<std::string>(), scope, d, ptr});
            return;
        default:
            fail(d, ptr, fmt::format("a {} cannot be set from the layout", t.name));
    }
}

// Compares the exact pointee type, so a field declared with any other asset type is refused, a
// derived one included. Returns null only after reporting the reason.
Object* Loader::asset(const TypeInfo& t, const Json& j, const Doc* d, const std::string& ptr) {
    bool picture = t.pointeeType == typeid(Picture);
    bool clip = t.pointeeType == typeid(AudioClip);
    if (!picture && !clip) {
        fail(d, ptr, "this kind of asset cannot be set from the layout");
        return nullptr;
    }
    if (!j.is_string()) {
        fail(d, ptr,
             fmt::format("expected {} path, got {}", picture ? "a picture" : "an audio clip",
                         describe(j)));
        return nullptr;
    }
    const std::string& path = j.get_ref<const std::string&>();
    // Both branches are cast to Object* because the conditional needs one common type.
    Object* a = picture ? static_cast<Object*>(Resources::loadPicture(path))
                        : static_cast<Object*>(Resources::loadClip(path));
    if (!a) fail(d, ptr, fmt::format("no {} \"{}\"", picture ? "picture" : "audio clip", path));
    return a;
}

// Reads a callback's binding without looking up target or op; that waits in bindings_. All
// problems of the object are reported before it is dropped, so an unknown key and a missing "op"
// show up in one load.
void Loader::binding(const TypeInfo& t, void* addr, const Json& j, const Doc* d,
                     const std::string& ptr, int scope) {
    if (!j.is_object()) {
        fail(d, ptr,
             "expected a binding {\"target\": \"#id\", \"op\": \"Name\"}, got " + describe(j));
        return;
    }
    bool ok = true;
    for (auto& [k, v] : j.items())
        if (!oneOf(k, kBindingKeys)) {
            fail(d, at(ptr, k),
                 fmt::format("unknown key \"{}\" (a binding has {})", k, listKeys(kBindingKeys)));
            ok = false;
        }
    PendingBinding b{&t, addr, {}, {}, std::nullopt, scope, d, ptr};
    // The pairs point into b, so both strings must be filled in before b is moved into the queue.
    for (auto [key, out] : {std::pair{"target", &b.target}, std::pair{"op", &b.op}}) {
        auto it = j.find(key);
        if (it == j.end()) {
            fail(d, ptr, fmt::format("a binding needs \"{}\"", key));
            ok = false;
        } else if (!it->is_string()) {
            fail(d, at(ptr, key), "expected a string, got " + describe(*it));
            ok = false;
        } else {
            *out = it->get<std::string>();
        }
    }
    // "arg" may be left out, and its JSON is taken as it stands, with no check of its shape at
    // this point.
    if (auto it = j.find("arg"); it != j.end()) b.arg = *it;
    // A binding with any problem is not queued, so each queued one has a string for both target
    // and op, though it may be empty.
    if (ok) bindings_.push_back(std::move(b));
}

}  // namespace pb::loader
