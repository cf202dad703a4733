// The type registry: every component class registers its name, base, fields and operations here.
// The layout loader, the scenario driver and host call-backs all reach code through it, and only
// through it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "Value.h"

namespace pb {

class Component;
class Node;

// Thrown by conversions and look-ups; the loader and the driver turn it into a located message.
struct ReflectError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How a C++ type is seen from data.
struct TypeInfo {
    enum class Kind { Bool, Int, Float, String, Enum, Vec2, Vec3, Color, Pointer, List, Map, Callback,
                      Struct, Any };
    enum class Pointee { None, Node, Component, Asset };

    Kind kind{};
    std::string name;  // "int", "PanelType", "Image*", "list<Node*>"

    // Enumerations: names with their values, in declaration order.
    std::vector<std::pair<std::string, int>> enumValues;

    // Pointers: what they point at, and whether an object fits.
    Pointee pointee = Pointee::None;
    std::type_index pointeeType = typeid(void);
    std::function<bool(Object*)> accepts;

    // Storage access on an address of this type.
    std::function<Value(const void*)> get;
    std::function<void(void*, const Value&)> set;  // throws ReflectError on a bad value

    // Lists and maps.
    const TypeInfo* element = nullptr;
    const TypeInfo* key = nullptr;
    std::function<std::size_t(const void*)> size;
    std::function<void*(void*, std::size_t)> at;             // list element
    std::function<void(void*, std::size_t)> resize;          // list
    std::function<void*(void*, const Value&)> find;          // map entry, nullptr if absent
    std::function<void*(void*, const Value&)> insert;        // map entry, created if absent
    std::function<std::vector<Value>(const void*)> keys;     // map keys in order

    // Plain structs (an animation clip, a route point): their members by name.
    struct Member {
        std::string name;
        const TypeInfo* type;
        std::function<void*(void*)> address;
    };
    std::vector<Member> members;
    const Member* member(std::string_view n) const;

    // Handlers (Kind::Callback): stores into a handler slot a call of a bound operation.
    std::function<void(void* slot, const struct Binding&)> bind;

    // Converts loosely typed input (a name for an enumeration, an int for a float, ...) into the
    // canonical Value of this type. Throws ReflectError when it cannot.
    Value convert(const Value& v) const;
    std::optional<int> enumValue(std::string_view name) const;
    std::string enumName(int value) const;  // the number as text when it has no name
};

// An addressable field or a property with a getter and a setter; `.x` and `[i]` lead on.
class Ref {
public:
    Ref() = default;
    Ref(const TypeInfo* t, void* address) : type_(t), addr_(address) {}
    Ref(const TypeInfo* t, std::function<Value()> g, std::function<void(const Value&)> s)
        : type_(t), getter_(std::move(g)), setter_(std::move(s)) {}

    explicit operator bool() const { return type_ != nullptr; }
    const TypeInfo& type() const { return *type_; }
    Value get() const;
    void set(const Value& v) const;  // converts through the type; throws ReflectError

    // `.x .y .z` of vectors, `.r .g .b .a` of colours, `count` of lists and maps.
    Ref member(std::string_view name) const;
    Ref index(const Value& i) const;  // list position or map key
    std::size_t count() const;

private:
    const TypeInfo* type_ = nullptr;
    void* addr_ = nullptr;
    std::function<Value()> getter_;
    std::function<void(const Value&)> setter_;
};

struct FieldInfo {
    std::string name;
    const TypeInfo* type;
    std::function<void*(Component*)> address;                          // fields
    std::function<Value(Component*)> getter;                            // properties
    std::function<void(Component*, const Value&)> setter;               // properties (may be empty)
    Ref on(Component* c) const;
};

struct OpInfo {
    std::string name;
    std::vector<const TypeInfo*> params;
    std::function<Value(Component*, const std::vector<Value>&)> invoke;  // args already converted
    const TypeInfo* result = nullptr;  // what it returns; nullptr for nothing
    // Calls and keeps what it returned whole, for results a Value cannot hold (lists, maps),
    // read through `result` (the scenario driver's `result`). Null for nothing.
    std::function<std::shared_ptr<void>(Component*, const std::vector<Value>&)> invokeKeeping;
};

// An operation bound as a handler (a layout event binding): with a fixed argument, or passing on
// what the handler is given (a toggle's new state), or with none.
struct Binding {
    Component* target = nullptr;
    std::string op;
    std::optional<Value> arg;
    void operator()(const std::vector<Value>& passed = {}) const;  // logs an error if it cannot
};

struct ComponentType {
    std::string name;
    const ComponentType* base = nullptr;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    bool isA(const ComponentType& other) const;
    const FieldInfo* field(std::string_view n) const;  // searches the bases too
    const OpInfo* op(std::string_view n, std::size_t argc) const;
    bool hasOp(std::string_view n) const;
    // Converts the arguments through the parameter types and calls; throws ReflectError.
    Value call(Component* c, std::string_view op, const std::vector<Value>& args) const;
};

class TypeRegistry {
public:
    static TypeRegistry& get();
    ComponentType& add(std::string name, std::type_index t, const ComponentType* base);
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index t) const;
    const std::map<std::string, std::unique_ptr<ComponentType>, std::less<>>& all() const {
        return byName_;
    }

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

// ---- typeOf<T>(): the TypeInfo of a C++ type --------------------------------------------------

namespace detail {
TypeInfo& structInfo(std::type_index t, const char* fallbackName);
TypeInfo& enumInfo(std::type_index t, const char* fallbackName);
const TypeInfo& basicInfo(TypeInfo::Kind k);
TypeInfo makePointer(std::string name, TypeInfo::Pointee p, std::type_index t,
                     std::function<bool(Object*)> accepts,
                     std::function<Object*(const void*)> load,
                     std::function<void(void*, Object*)> store);
template <class T>
struct TypeOf;
}  // namespace detail

template <class T>
const TypeInfo& typeOf() {
    return detail::TypeOf<std::remove_cvref_t<T>>::info();
}

// Gives an enumeration its value names; call once, before anything reads them.
template <class E>
void registerEnum(const char* name, std::vector<std::pair<std::string, int>> values) {
    TypeInfo& t = detail::enumInfo(typeid(E), name);
    t.name = name;
    t.enumValues = std::move(values);
}

class Asset;

// Gives a plain struct its members: registerStruct<AnimKey>("AnimKey").member("time", &AnimKey::time)
template <class S>
class StructBuilder {
public:
    explicit StructBuilder(TypeInfo& t) : t_(t) {}
    template <class T>
    StructBuilder& member(const char* name, T S::*m) {
        t_.members.push_back(TypeInfo::Member{
            name, &typeOf<T>(), [m](void* p) -> void* { return &(static_cast<S*>(p)->*m); }});
        return *this;
    }

private:
    TypeInfo& t_;
};
template <class S>
StructBuilder<S> registerStruct(const char* name) {
    TypeInfo& t = detail::structInfo(typeid(S), name);
    t.name = name;
    t.kind = TypeInfo::Kind::Struct;
    t.members.clear();
    return StructBuilder<S>(t);
}

namespace detail {

template <>
struct TypeOf<bool> {
    static const TypeInfo& info() { return basicInfo(TypeInfo::Kind::Bool); }
};
template <>
struct TypeOf<int> {
    static const TypeInfo& info() { return basicInfo(TypeInfo::Kind::Int); }
};
template <>
struct TypeOf<float> {
    static const TypeInfo& info() { return basicInfo(TypeInfo::Kind::Float); }
};
template <>
struct TypeOf<std::string> {
    static const TypeInfo& info() { return basicInfo(TypeInfo::Kind::String); }
};
template <>
struct TypeOf<glm::vec2> {
    static const TypeInfo& info() { return basicInfo(TypeInfo::Kind::Vec2); }
};
template <>
struct TypeOf<glm::vec3> {
    static const TypeInfo& info() { return basicInfo(TypeInfo::Kind::Vec3); }
};
template <>
struct TypeOf<Color> {
    static const TypeInfo& info() { return basicInfo(TypeInfo::Kind::Color); }
};
template <>
struct TypeOf<Callback> {
    static const TypeInfo& info() { return basicInfo(TypeInfo::Kind::Callback); }
};
template <class A>
struct TypeOf<std::function<void(A)>> {
    static const TypeInfo& info() {
        static const TypeInfo t = [] {
            TypeInfo i;
            i.kind = TypeInfo::Kind::Callback;
            i.name = "handler";
            i.get = [](const void*) { return Value(); };
            i.set = [](void* p, const Value& v) {
                if (v.is<Callback>()) {
                    Callback c = v.as<Callback>();
                    *static_cast<std::function<void(A)>*>(p) = [c](A) { c(); };
                }
            };
            i.bind = [](void* p, const Binding& b) {
                *static_cast<std::function<void(A)>*>(p) = [b](A a) {
                    Value v;
                    typeOf<A>().get ? v = typeOf<A>().get(&a) : v = Value();
                    b({v});
                };
            };
            return i;
        }();
        return t;
    }
};
template <>
struct TypeOf<Value> {
    static const TypeInfo& info() { return basicInfo(TypeInfo::Kind::Any); }
};

template <class T>
struct IsContainer : std::false_type {};
template <class T>
struct IsContainer<std::vector<T>> : std::true_type {};
template <class K, class V>
struct IsContainer<std::map<K, V>> : std::true_type {};

// Any other class that is not an Object is a plain struct, registered with registerStruct.
template <class S>
    requires(std::is_class_v<S> && !std::is_base_of_v<Object, S> && !IsContainer<S>::value)
struct TypeOf<S> {
    static const TypeInfo& info() { return structInfo(typeid(S), typeid(S).name()); }
};

template <class E>
    requires std::is_enum_v<E>
struct TypeOf<E> {
    static const TypeInfo& info() {
        TypeInfo& t = enumInfo(typeid(E), typeid(E).name());
        if (!t.get) {
            t.kind = TypeInfo::Kind::Enum;
            t.get = [](const void* p) { return Value(int(*static_cast<const E*>(p))); };
            t.set = [&t](void* p, const Value& v) {
                *static_cast<E*>(p) = E(t.convert(v).template as<int>());
            };
        }
        return t;
    }
};

template <class T>
    requires std::is_base_of_v<Object, T>
struct TypeOf<T*> {
    static const TypeInfo& info() {
        static const TypeInfo t = makePointer(
            "pointer", pointeeKind(), typeid(T),
            [](Object* o) { return o == nullptr || dynamic_cast<T*>(o) != nullptr; },
            [](const void* p) -> Object* { return *static_cast<T* const*>(p); },
            [](void* p, Object* o) { *static_cast<T**>(p) = dynamic_cast<T*>(o); });
        return t;
    }
    static TypeInfo::Pointee pointeeKind() {
        if constexpr (std::is_base_of_v<Component, T>) return TypeInfo::Pointee::Component;
        else if constexpr (std::is_base_of_v<Node, T>) return TypeInfo::Pointee::Node;
        else if constexpr (std::is_base_of_v<Asset, T>) return TypeInfo::Pointee::Asset;
        else return TypeInfo::Pointee::None;
    }
};

template <class T>
struct TypeOf<std::vector<T>> {
    static const TypeInfo& info() {
        static const TypeInfo t = [] {
            TypeInfo i;
            i.kind = TypeInfo::Kind::List;
            i.element = &typeOf<T>();
            i.name = "list<" + i.element->name + ">";
            i.size = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
            i.at = [](void* p, std::size_t k) -> void* {
                auto& v = *static_cast<std::vector<T>*>(p);
                return k < v.size() ? static_cast<void*>(&v[k]) : nullptr;
            };
            i.resize = [](void* p, std::size_t n) { static_cast<std::vector<T>*>(p)->resize(n); };
            return i;
        }();
        return t;
    }
};

template <class K, class V>
struct TypeOf<std::map<K, V>> {
    static const TypeInfo& info() {
        static const TypeInfo t = [] {
            TypeInfo i;
            i.kind = TypeInfo::Kind::Map;
            i.key = &typeOf<K>();
            i.element = &typeOf<V>();
            i.name = "map<" + i.key->name + "," + i.element->name + ">";
            i.size = [](const void* p) { return static_cast<const std::map<K, V>*>(p)->size(); };
            i.find = [](void* p, const Value& k) -> void* {
                auto& m = *static_cast<std::map<K, V>*>(p);
                K key{};
                typeOf<K>().set(&key, k);
                auto it = m.find(key);
                return it == m.end() ? nullptr : static_cast<void*>(&it->second);
            };
            i.insert = [](void* p, const Value& k) -> void* {
                K key{};
                typeOf<K>().set(&key, k);
                return &(*static_cast<std::map<K, V>*>(p))[key];
            };
            i.keys = [](const void* p) {
                std::vector<Value> out;
                for (auto& [k, v] : *static_cast<const std::map<K, V>*>(p))
                    out.push_back(typeOf<K>().get(&k));
                return out;
            };
            return i;
        }();
        return t;
    }
};

template <class T>
T fromValue(const Value& v) {
    T out{};
    typeOf<T>().set(&out, v);
    return out;
}

template <class R, class C, class... A, std::size_t... I>
Value invokeOp(R (C::*f)(A...), Component* c, const std::vector<Value>& args,
               std::index_sequence<I...>) {
    C* self = static_cast<C*>(c);
    if constexpr (std::is_void_v<R>) {
        (self->*f)(fromValue<std::remove_cvref_t<A>>(args[I])...);
        return {};
    } else {
        R r = (self->*f)(fromValue<std::remove_cvref_t<A>>(args[I])...);
        Value out;
        typeOf<R>().get ? out = typeOf<R>().get(&r) : out = Value();
        return out;
    }
}

template <class R, class C, class... A, std::size_t... I>
std::shared_ptr<void> keepOp(R (C::*f)(A...), Component* c, const std::vector<Value>& args,
                             std::index_sequence<I...>) {
    C* self = static_cast<C*>(c);
    using Kept = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R> || !std::is_move_constructible_v<Kept>) {
        (self->*f)(fromValue<std::remove_cvref_t<A>>(args[I])...);
        return nullptr;
    } else {
        return std::make_shared<Kept>((self->*f)(fromValue<std::remove_cvref_t<A>>(args[I])...));
    }
}

template <class R>
const TypeInfo* resultType() {
    if constexpr (std::is_void_v<R>)
        return nullptr;
    else
        return &typeOf<std::remove_cvref_t<R>>();
}

}  // namespace detail

// Fluent registration of one component class: registerComponent<GunGamePanel, PanelBase>("GunGamePanel")
//     .field("guns", &GunGamePanel::guns).op("Init", &GunGamePanel::InitIndex);
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : t_(t) {}

    template <class T>
    TypeBuilder& field(const char* name, T C::*member) {
        t_.fields.push_back(FieldInfo{name, &typeOf<T>(),
                                      [member](Component* c) -> void* {
                                          return &(static_cast<C*>(c)->*member);
                                      },
                                      {}, {}});
        return *this;
    }

    // A computed property: getter and (optional) setter on the component.
    template <class T>
    TypeBuilder& property(const char* name, std::function<T(C&)> get,
                          std::function<void(C&, T)> set = {}) {
        FieldInfo f{name, &typeOf<T>(), {}, {}, {}};
        f.getter = [get](Component* c) {
            T v = get(*static_cast<C*>(c));
            return typeOf<T>().get(&v);
        };
        if (set)
            f.setter = [set](Component* c, const Value& v) {
                set(*static_cast<C*>(c), detail::fromValue<T>(v));
            };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& op(const char* name, R (C::*f)(A...)) {
        t_.ops.push_back(OpInfo{name,
                                {&typeOf<std::remove_cvref_t<A>>()...},
                                [f](Component* c, const std::vector<Value>& args) {
                                    return detail::invokeOp(f, c, args,
                                                            std::index_sequence_for<A...>{});
                                },
                                detail::resultType<R>(),
                                [f](Component* c, const std::vector<Value>& args) {
                                    return detail::keepOp(f, c, args,
                                                          std::index_sequence_for<A...>{});
                                }});
        return *this;
    }

private:
    ComponentType& t_;
};

template <class C, class Base = Component>
TypeBuilder<C> registerComponent(const char* name) {
    const ComponentType* base =
        std::is_same_v<C, Component> ? nullptr : TypeRegistry::get().find(typeid(Base));
    ComponentType& t = TypeRegistry::get().add(name, typeid(C), base);
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        t.create = [] { return std::unique_ptr<Component>(new C()); };
    return TypeBuilder<C>(t);
}

}  // namespace pb

// A game's registration function: the app calls one per folder under games/, in the list that
// the build generates, after the runtime layer, the host bridge and the shell are registered.
#define PB_REGISTER_GAME(name) void pbRegisterGame_##name()
