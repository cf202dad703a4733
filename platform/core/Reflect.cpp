// The type registry and the conversions between loosely typed values and C++ storage.
//
// In this file: the basic types' conversions; enumerations and structs by C++ type; pointers;
// TypeInfo; Ref; required fields; Binding; ComponentType and the registry.
#include "platform/core/Reflect.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace pb {

namespace {

// Takes a colour value as it is and hands a string to Color::parse. A string that does not parse
// falls through to the same error as a value of another kind, so the caller gets either a valid
// colour or a ReflectError.
Color colorFrom(const Value& v) {
    if (v.is<Color>()) return v.as<Color>();
    Color c;
    if (v.is<std::string>() && Color::parse(v.as<std::string>(), c)) return c;
    throw ReflectError("expected a colour (\"#RRGGBB\" or \"#RRGGBBAA\"), got " + v.describe());
}

// Throws on every path, so the setters below can call it as a guard: the line after a failed check
// is never reached and the target storage keeps its old value.
[[noreturn]] void wrong(const char* what, const Value& v) {
    throw ReflectError(std::string("expected ") + what + ", got " + v.describe());
}

// Builds the description of one basic kind. The get and set lambdas take untyped pointers, so the
// caller must pass the address of exactly the C++ type that belongs to the kind; nothing here can
// check that.
TypeInfo makeBasic(TypeInfo::Kind k) {
    using K = TypeInfo::Kind;
    TypeInfo t;
    t.kind = k;
    switch (k) {
        case K::Bool:
            t.name = "bool";
            t.get = [](const void* p) { return Value(*static_cast<const bool*>(p)); };
            t.set = [](void* p, const Value& v) {
                if (!v.is<bool>()) wrong("true or false", v);
                *static_cast<bool*>(p) = v.as<bool>();
            };
            break;
        case K::Int:
            t.name = "int";
            t.get = [](const void* p) { return Value(*static_cast<const int*>(p)); };
            t.set = [](void* p, const Value& v) {
                if (v.is<int>())
                    *static_cast<int*>(p) = v.as<int>();
                else if (v.is<float>() && std::floor(v.as<float>()) == v.as<float>())
                    *static_cast<int*>(p) = int(v.as<float>());
                else
                    wrong("an integer", v);
            };
            break;
        case K::Float:
            t.name = "float";
            t.get = [](const void* p) { return Value(*static_cast<const float*>(p)); };
            t.set = [](void* p, const Value& v) {
                if (!v.isNumber()) wrong("a number", v);
                *static_cast<float*>(p) = v.toFloat();
            };
            break;
        case K::String:
            t.name = "string";
            t.get = [](const void* p) { return Value(*static_cast<const std::string*>(p)); };
            t.set = [](void* p, const Value& v) {
                if (!v.is<std::string>()) wrong("a string", v);
                *static_cast<std::string*>(p) = v.as<std::string>();
            };
            break;
        case K::Vec2:
            t.name = "vec2";
            t.get = [](const void* p) { return Value(*static_cast<const glm::vec2*>(p)); };
            t.set = [](void* p, const Value& v) {
                if (v.is<glm::vec2>())
                    *static_cast<glm::vec2*>(p) = v.as<glm::vec2>();
                else if (v.is<glm::vec3>())
                    *static_cast<glm::vec2*>(p) = glm::vec2(v.as<glm::vec3>());
                else
                    wrong("[x, y]", v);
            };
            break;
        case K::Vec3:
            t.name = "vec3";
            t.get = [](const void* p) { return Value(*static_cast<const glm::vec3*>(p)); };
            t.set = [](void* p, const Value& v) {
                if (v.is<glm::vec3>())
                    *static_cast<glm::vec3*>(p) = v.as<glm::vec3>();
                else if (v.is<glm::vec2>())
                    *static_cast<glm::vec3*>(p) = glm::vec3(v.as<glm::vec2>(), 0.f);
                else
                    wrong("[x, y, z]", v);
            };
            break;
        case K::Color:
            t.name = "color";
            t.get = [](const void* p) { return Value(*static_cast<const Color*>(p)); };
            t.set = [](void* p, const Value& v) { *static_cast<Color*>(p) = colorFrom(v); };
            break;
        case K::Callback:
            t.name = "callback";
            // A callback cannot be read back as a value, so reading one gives an empty Value.
            t.get = [](const void*) { return Value(); };
            t.set = [](void* p, const Value& v) {
                if (!v.is<Callback>()) wrong("a callback", v);
                *static_cast<Callback*>(p) = v.as<Callback>();
            };
            // The lambda keeps its own copy of the binding, so the caller's one may go away. A
            // later change to the original, including a resolve(), does not reach the stored
            // callback; resolve first, then bind.
            t.bind = [](void* p, const Binding& b) { *static_cast<Callback*>(p) = [b] { b(); }; };
            break;
        case K::Any:
            t.name = "value";
            t.get = [](const void* p) { return *static_cast<const Value*>(p); };
            t.set = [](void* p, const Value& v) { *static_cast<Value*>(p) = v; };
            break;
        // Kinds without a case here keep just their kind; enumerations, structs and pointers get
        // their descriptions from the functions further down.
        default:
            break;
    }
    return t;
}

}  // namespace

namespace detail {

// Gives a readable C++ type name for error messages, or the raw name when demangling fails. The
// demangled buffer comes from malloc, so it is copied into the string before it is freed.
std::string cppName(std::type_index t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : t.name();
    std::free(d);
    return out;
}

// Builds each kind's description on first request and keeps it for the rest of the run. Adding to
// a std::map does not move its other entries, so references handed out earlier stay valid.
const TypeInfo& basicInfo(TypeInfo::Kind k) {
    static std::map<TypeInfo::Kind, TypeInfo> infos;
    auto it = infos.find(k);
    if (it == infos.end()) it = infos.emplace(k, makeBasic(k)).first;
    return it->second;
}

// Fills an enumeration from a comma-separated text whose first part is the type's name and whose
// other parts are its enumerators. "Mode, Off, On = 4, Auto" names the type Mode and gives Off 0,
// On 4 and Auto 5. Earlier enumerators are cleared, so a second call replaces them instead of
// adding to them.
void enumFromNames(TypeInfo& t, const char* names) {
    std::vector<std::string> parts;
    std::string cur;
    for (const char* p = names;; ++p) {
        // The closing zero counts as a separator too, so the last part is stored before the loop
        // ends.
        if (*p == ',' || *p == 0) {
            auto b = cur.find_first_not_of(" \t\n");
            auto e = cur.find_last_not_of(" \t\n");
            parts.push_back(b == std::string::npos ? "" : cur.substr(b, e - b + 1));
            cur.clear();
            if (*p == 0) break;
        } else {
            cur += *p;
        }
    }
    if (!parts.empty() && parts.back().empty()) parts.pop_back();  // a trailing comma
    if (!parts.empty()) t.name = parts.front();
    t.enumValues.clear();
    // "A = 2" gives A the value 2; a name without one follows the value before it, as in C++.
    int next = 0;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string name = parts[i];
        auto eq = name.find('=');
        if (eq != std::string::npos) {
            // Base 0 lets the number be written in hexadecimal as well, so "0x10" gives 16. The
            // number is read before the name is cut, since it is taken from the same string.
            next = std::stoi(name.substr(eq + 1), nullptr, 0);
            // Searching back from just before the equals sign drops the blanks in front of it, so
            // "On = 4" leaves "On".
            name = name.substr(0, name.find_last_not_of(" \t\n", eq - 1) + 1);
        }
        t.enumValues.emplace_back(name, next++);
    }
}

// Returns the one description kept for this C++ type, creating it with the fallback name on the
// first call; later calls ignore their fallback name. The reference is not const so that the
// caller can fill in the enumerators, and the unique_ptr keeps its address fixed while the map
// grows.
TypeInfo& enumInfo(std::type_index t, const char* fallbackName) {
    static std::map<std::type_index, std::unique_ptr<TypeInfo>> infos;
    auto& slot = infos[t];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->kind = TypeInfo::Kind::Enum;
        slot->name = fallbackName;
    }
    return *slot;
}

// Works like enumInfo, but for structs. A struct as a whole reads as an empty Value and refuses to
// be set; its contents are reached one member at a time through Ref::member.
TypeInfo& structInfo(std::type_index t, const char* fallbackName) {
    static std::map<std::type_index, std::unique_ptr<TypeInfo>> infos;
    auto& slot = infos[t];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->kind = TypeInfo::Kind::Struct;
        slot->name = fallbackName;
        slot->get = [](const void*) { return Value(); };
        slot->set = [](void*, const Value& v) { wrong("an object of members", v); };
    }
    return *slot;
}

// Describes a pointer field without knowing the pointee's C++ type here: accepts tests whether an
// object fits, while load and store do the typed reading and writing. All three are copied into
// the description, so they must not refer to anything that lives for a shorter time.
TypeInfo makePointer(std::string name, TypeInfo::Pointee p, std::type_index t,
                     std::function<bool(Object*)> accepts, std::function<Object*(const void*)> load,
                     std::function<void(void*, Object*)> store) {
    TypeInfo i;
    i.kind = TypeInfo::Kind::Pointer;
    i.pointee = p;
    i.pointeeType = t;
    i.name = std::move(name);
    i.accepts = accepts;
    i.get = [load](const void* ptr) { return Value(load(ptr)); };
    i.set = [accepts, store](void* ptr, const Value& v) {
        // An empty value clears the pointer, without asking accepts.
        if (v.isNone()) return store(ptr, nullptr);
        if (!v.is<Object*>()) wrong("a reference", v);
        Object* o = v.as<Object*>();
        // A node given where a component is wanted means the first fitting component on it.
        if (o && !accepts(o))
            if (auto* n = dynamic_cast<Node*>(o))
                for (auto& c : n->components())
                    if (accepts(c.get())) {
                        o = c.get();
                        break;
                    }
        // When no component of a given node fitted, o is still the node itself and is refused
        // here, before anything is stored.
        if (!accepts(o)) wrong("a reference of another type", v);
        store(ptr, o);
    };
    return i;
}

}  // namespace detail

// ---- TypeInfo ---------------------------------------------------------------------------------

std::optional<int> TypeInfo::enumValue(std::string_view n) const {
    for (auto& [name, value] : enumValues)
        if (name == n) return value;
    return std::nullopt;
}

// The reverse of enumValue. A number without a name is returned as digits, and when two names
// share a value the one declared first wins.
std::string TypeInfo::enumName(int value) const {
    for (auto& [name, v] : enumValues)
        if (v == value) return name;
    return std::to_string(value);
}

const TypeInfo::Member* TypeInfo::member(std::string_view n) const {
    for (auto& m : members)
        if (m.name == n) return &m;
    return nullptr;
}

// Turns a loose value into one of this type or throws a ReflectError, without touching any real
// field. Accessor fields, map keys and operation arguments go through here, so what they receive
// already has the declared kind.
Value TypeInfo::convert(const Value& v) const {
    switch (kind) {
        case Kind::Enum: {
            // A whole number is taken as it stands, even if no enumerator has that value; only
            // strings are checked against the names.
            if (v.is<int>()) return v;
            if (v.is<float>() && std::floor(v.as<float>()) == v.as<float>()) return v.toInt();
            if (v.is<std::string>()) {
                if (auto e = enumValue(v.as<std::string>())) return *e;
                std::string names;
                for (auto& [n, val] : enumValues) names += (names.empty() ? "" : ", ") + n;
                throw ReflectError(
                    fmt::format("{} is not a {} (one of: {})", v.describe(), name, names));
            }
            wrong(("a " + name).c_str(), v);
        }
        case Kind::Bool:
        case Kind::Int:
        case Kind::Float:
        case Kind::String:
        case Kind::Vec2:
        case Kind::Vec3:
        case Kind::Color:
        case Kind::Pointer:
        case Kind::Callback: {
            // Round-trip through a scratch slot: the setter checks and normalises.
            switch (kind) {
                case Kind::Bool: {
                    bool b{};
                    set(&b, v);
                    return b;
                }
                case Kind::Int: {
                    int i{};
                    set(&i, v);
                    return i;
                }
                case Kind::Float: {
                    float f{};
                    set(&f, v);
                    return f;
                }
                case Kind::String: {
                    std::string s;
                    set(&s, v);
                    return s;
                }
                case Kind::Vec2: {
                    glm::vec2 x{};
                    set(&x, v);
                    return x;
                }
                case Kind::Vec3: {
                    glm::vec3 x{};
                    set(&x, v);
                    return x;
                }
                case Kind::Color:
                    return colorFrom(v);
                case Kind::Pointer: {
                    Object* o = nullptr;
                    set(&o, v);
                    return o;
                }
                // Callbacks end up here and are returned unchanged; the check of their kind is in
                // the setter that makeBasic gives them.
                default:
                    return v;
            }
        }
        // Kinds without a case above, such as lists, maps and loose values, pass through
        // unchanged.
        default:
            return v;
    }
}

// ---- Ref --------------------------------------------------------------------------------------

Value Ref::get() const {
    if (!type_) return {};
    if (addr_) return type_->get ? type_->get(addr_) : Value();
    return getter_ ? getter_() : Value();
}

void Ref::set(const Value& v) const {
    if (!type_) throw ReflectError("nothing to set");
    if (addr_) {
        if (!type_->set) throw ReflectError("cannot set a " + type_->name);
        type_->set(addr_, v);
        return;
    }
    if (!setter_) throw ReflectError("read-only");
    // The address path leaves checking to the type's setter. A setter function has no such check,
    // so the value is converted first and a bad one throws before the function runs.
    setter_(type_->convert(v));
}

// Gives 0 for anything that is not a container held by address, so a list behind a getter also
// counts as 0.
std::size_t Ref::count() const {
    if (!type_ || !addr_ || !type_->size) return 0;
    return type_->size(addr_);
}

// Finds a named part of the value: the count of a container, a member of a struct, or one
// component of a vector or colour. An unknown name gives an empty Ref, not an error; the error
// comes when something is set through it.
Ref Ref::member(std::string_view n) const {
    using K = TypeInfo::Kind;
    if (!type_) return {};
    if (n == "count" && (type_->kind == K::List || type_->kind == K::Map)) {
        // The count is taken now and kept in the getter, so this Ref does not follow later changes
        // to the container. It has no setter, and setting it throws "read-only".
        std::size_t c = count();
        return Ref(&typeOf<int>(), [c] { return Value(int(c)); }, {});
    }
    if (type_->kind == K::Struct && addr_) {
        if (auto* m = type_->member(n)) return Ref(m->type, m->address(addr_));
        return {};
    }
    // Components of vectors and colours.
    int idx = -1;
    if (type_->kind == K::Vec2 || type_->kind == K::Vec3) {
        if (n == "x")
            idx = 0;
        else if (n == "y")
            idx = 1;
        else if (n == "z" && type_->kind == K::Vec3)
            idx = 2;
    } else if (type_->kind == K::Color) {
        if (n == "r")
            idx = 0;
        else if (n == "g")
            idx = 1;
        else if (n == "b")
            idx = 2;
        else if (n == "a")
            idx = 3;
    }
    if (idx < 0) return {};
    // Stepping by idx floats relies on the components lying next to each other in the order of the
    // indices above; for Color that means r, g, b, a.
    if (addr_) return Ref(&typeOf<float>(), static_cast<float*>(addr_) + idx);
    // Without an address one component cannot be written alone, so the setter below reads the
    // whole value, changes one component and writes it all back. Setting y to 5 on (1, 2, 3) sends
    // (1, 5, 3) to the owner's setter. The copy is captured because the new Ref may outlive this
    // one.
    Ref whole = *this;
    return Ref(
        &typeOf<float>(),
        [whole, idx] {
            Value v = whole.get();
            if (v.is<glm::vec2>()) return Value(v.as<glm::vec2>()[idx]);
            if (v.is<glm::vec3>()) return Value(v.as<glm::vec3>()[idx]);
            if (v.is<Color>()) return Value((&v.as<Color>().r)[idx]);
            return Value();
        },
        [whole, idx](const Value& x) {
            Value v = whole.get();
            if (v.is<glm::vec2>()) {
                glm::vec2 a = v.as<glm::vec2>();
                a[idx] = x.toFloat();
                whole.set(a);
            } else if (v.is<glm::vec3>()) {
                glm::vec3 a = v.as<glm::vec3>();
                a[idx] = x.toFloat();
                whole.set(a);
            } else if (v.is<Color>()) {
                Color c = v.as<Color>();
                (&c.r)[idx] = x.toFloat();
                whole.set(c);
            }
        });
}

// Looks up an element of a list or map held by address. A negative index, or a null from the
// container's lookup, gives an empty Ref. The result points into the container, so it must not be
// used after a change that moves or removes the element.
Ref Ref::index(const Value& i) const {
    using K = TypeInfo::Kind;
    if (!type_ || !addr_) return {};
    if (type_->kind == K::List) {
        int k = i.toInt();
        if (k < 0) return {};
        void* p = type_->at(addr_, std::size_t(k));
        return p ? Ref(type_->element, p) : Ref();
    }
    if (type_->kind == K::Map) {
        // The key is converted to the map's key type first, so 2.0 finds the entry 2 in a map with
        // int keys. A key of the wrong kind throws instead of counting as absent.
        void* p = type_->find(addr_, type_->key->convert(i));
        return p ? Ref(type_->element, p) : Ref();
    }
    return {};
}

// Makes a Ref to this field on one component, by address if the field has one, otherwise through
// its accessors. The accessor lambdas hold plain pointers to the field description and the
// component, so both must outlive the Ref.
Ref FieldInfo::on(Component* c) const {
    if (address) return Ref(type, address(c));
    std::function<void(const Value&)> s;
    // Without a setter s stays empty, and that is how Ref::set recognises a read-only field.
    if (setter) s = [this, c](const Value& v) { setter(c, v); };
    return Ref(
        type, [this, c] { return getter(c); }, s);
}

// Returns the rest of a sentence about the field, or an empty string when nothing is wrong. Only
// pointers and lists held by address can be missing; a required number or string is never
// reported. A list of three pointers whose second is null gives "is required but its element 1 is
// not set".
std::string FieldInfo::missing(Component* c) const {
    using K = TypeInfo::Kind;
    if (!required || !address) return "";
    void* p = address(c);
    auto unset = [](const TypeInfo& t, void* at) {
        return t.kind == K::Pointer && t.get(at).toObject() == nullptr;
    };
    if (type->kind == K::Pointer) return unset(*type, p) ? "is required but not set" : "";
    if (type->kind == K::List) {
        std::size_t n = type->size(p);
        if (n == 0) return "is required but empty";
        for (std::size_t i = 0; i < n; ++i)
            if (unset(*type->element, type->at(p, i)))
                return fmt::format("is required but its element {} is not set", i);
    }
    return "";
}

// ---- Binding ----------------------------------------------------------------------------------

void Binding::resolve() {
    const ComponentType* t = target ? target->componentType() : nullptr;
    withoutArg = t ? t->op(op, 0) : nullptr;
    withArg = t ? t->op(op, 1) : nullptr;
    resolved = true;
}

// Picks the overload in a fixed order. A fixed argument wins and whatever was passed is ignored.
// Otherwise one passed value goes to the one-argument overload, and several go to an overload of
// that exact count. If none fits, the passed values are dropped and the operation runs without
// arguments.
void Binding::operator()(const std::vector<Value>& passed) const {
    if (!target) return;
    const ComponentType* t = target->componentType();
    if (!t) return;
    const OpInfo* none0 = resolved ? withoutArg : t->op(op, 0);
    const OpInfo* one = resolved ? withArg : t->op(op, 1);
    // A fixed argument, or what the handler passes on when an overload takes it, or nothing.
    const std::vector<Value> none, fixed = arg ? std::vector<Value>{*arg} : none;
    const std::vector<Value>* args = &none;
    const OpInfo* o = none0;
    if (arg) {
        args = &fixed;
        o = one;
    } else if (passed.size() == 1 && one) {
        args = &passed;
        o = one;
    } else if (passed.size() > 1 && t->op(op, passed.size())) {
        args = &passed;
        o = nullptr;
    }
    try {
        if (!o) {  // several passed on, or no such overload: the registry calls, or says why
            t->call(target, op, *args);
            return;
        }
        std::vector<Value> converted;
        converted.reserve(args->size());
        for (std::size_t i = 0; i < args->size(); ++i)
            converted.push_back(o->params[i]->convert((*args)[i]));
        o->invoke(target, converted);
    } catch (const ReflectError& e) {
        Log::error(fmt::format("{}.{}: {}", t->name, op, e.what()));
    }
}

// ---- ComponentType and the registry -----------------------------------------------------------

bool ComponentType::isA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Searches the type itself before its bases, so a derived field hides a base field of the same
// name.
const FieldInfo* ComponentType::field(std::string_view n) const {
    for (const ComponentType* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

// Overloads are told apart by argument count alone, not by argument types. A derived operation
// hides a base one with the same name and count, while base overloads with other counts can still
// be found.
const OpInfo* ComponentType::op(std::string_view n, std::size_t argc) const {
    for (const ComponentType* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n && o.params.size() == argc) return &o;
    return nullptr;
}

bool ComponentType::hasOp(std::string_view n) const {
    for (const ComponentType* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) return true;
    return false;
}

// Runs an operation by name. All arguments are converted before the invoke, so if one is refused
// the operation has not started. hasOp serves only to choose between the two error messages: wrong
// argument count or unknown name.
Value ComponentType::call(Component* c, std::string_view n, const std::vector<Value>& args) const {
    const OpInfo* o = op(n, args.size());
    if (!o) {
        if (hasOp(n))
            throw ReflectError(fmt::format("{}.{} takes another number of arguments than {}", name,
                                           n, args.size()));
        throw ReflectError(fmt::format("{} has no operation {}", name, n));
    }
    std::vector<Value> converted;
    converted.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i)
        converted.push_back(o->params[i]->convert(args[i]));
    return o->invoke(c, converted);
}

// The registry is created on first use, so it is ready even for registrations made while other
// static objects are being set up.
TypeRegistry& TypeRegistry::get() {
    static TypeRegistry r;
    return r;
}

// Keeps names and C++ types paired one to one. Repeating the same pair returns null, and the
// caller must then skip filling in fields and operations. A name held by another type, or a type
// already registered under another name, throws before either map is changed.
ComponentType* TypeRegistry::add(std::string name, std::type_index t, const ComponentType* base) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        if (it->second->cppType == t) return nullptr;  // registered before: the first one stands
        throw ReflectError(fmt::format("cannot register {} as component type {}: {} has that name",
                                       detail::cppName(t), name,
                                       detail::cppName(it->second->cppType)));
    }
    if (auto it = byType_.find(t); it != byType_.end())
        throw ReflectError(fmt::format("cannot register {} as component type {}: it is {} already",
                                       detail::cppName(t), name, it->second->name));
    auto ct = std::make_unique<ComponentType>();
    ct->name = name;
    ct->cppType = t;
    ct->base = base;
    // The plain pointer is taken before ownership moves into byName_. byType_ only refers to the
    // same object, so an entry must not leave byName_ while byType_ still points to it.
    ComponentType* raw = ct.get();
    byName_.emplace(std::move(name), std::move(ct));
    byType_[t] = raw;
    return raw;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

}  // namespace pb
