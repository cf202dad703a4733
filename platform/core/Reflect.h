// The type registry: every component class registers its name, base, fields and operations here.
// The layout loader, the scenario driver and host call-backs all reach code through it, and only
// through it.
//
// In this file: ReflectError; TypeInfo (how a C++ type is seen from data); Ref (a field or a
// property to read and write); FieldInfo, OpInfo, Binding; ComponentType and TypeRegistry;
// typeOf<T>() and registerEnum / registerStruct; TypeBuilder and registerComponent; the
// registration macros (PB_COMPONENT, PB_FIELDS, PB_REQUIRED, PB_OPS, PB_OVERLOAD,
// PB_PROPERTY, PB_HOST_CALLBACK, PB_STRUCT, PB_MEMBERS) at the end.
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

#include "platform/core/Value.h"

namespace pb {

class Component;
class Node;

// Thrown by conversions and look-ups; the loader and the driver turn it into a located message.
struct ReflectError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How a C++ type is seen from data.
struct TypeInfo {
    enum class Kind {
        Bool,
        Int,
        Float,
        String,
        Enum,
        Vec2,
        Vec3,
        Color,
        Pointer,
        List,
        Map,
        Callback,
        Struct,
        Any
    };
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
    std::function<void*(void*, std::size_t)> at;          // list element
    std::function<void(void*, std::size_t)> resize;       // list
    std::function<void*(void*, const Value&)> find;       // map entry, nullptr if absent
    std::function<void*(void*, const Value&)> insert;     // map entry, created if absent
    std::function<std::vector<Value>(const void*)> keys;  // map keys in order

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
    std::function<void*(Component*)> address;              // fields
    std::function<Value(Component*)> getter;               // properties
    std::function<void(Component*, const Value&)> setter;  // properties (may be empty)
    // The code uses it without a check: a layout that leaves it empty (a null reference, an
    // empty list or a null element) does not load.
    bool required = false;
    Ref on(Component* c) const;
    // What is missing in c's value of a required field, or "" when nothing is.
    std::string missing(Component* c) const;
};

struct OpInfo {
    std::string name;
    std::vector<const TypeInfo*> params;
    std::function<Value(Component*, const std::vector<Value>&)> invoke;  // args already converted
    const TypeInfo* result = nullptr;  // what it returns; nullptr for nothing
    // Calls and keeps what it returned whole, for results a Value cannot hold (lists, maps),
    // read through `result` (the scenario driver's `result`). Null for nothing.
    std::function<std::shared_ptr<void>(Component*, const std::vector<Value>&)> invokeKeeping;
    bool hostCallback = false;  // the host side may call it by name
};

// An operation bound as a handler (a layout event binding): with a fixed argument, or passing on
// what the handler is given (a toggle's new state), or with none.
struct Binding {
    Component* target = nullptr;
    std::string op;
    std::optional<Value> arg;
    void operator()(const std::vector<Value>& passed = {}) const;  // logs an error if it cannot
    // Looks the operation up once (the loader does, when it binds), so that a press does not
    // search the registry by name; unresolved bindings are resolved on their first call.
    void resolve();

    const OpInfo* withoutArg = nullptr;  // the operation's overload without arguments
    const OpInfo* withArg = nullptr;     // and with one
    bool resolved = false;
};

struct ComponentType {
    std::string name;
    const ComponentType* base = nullptr;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Lists the code indexes together (sprites[i] with titles[i]): the layout must give each
    // group's lists one length, so that no index valid for one runs past another.
    std::vector<std::vector<std::string>> sameLength;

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
    // Registers a type, or returns nullptr when this very class is registered under that name
    // already (registration is idempotent: the first one stands). Throws ReflectError when the
    // name is taken by another class.
    ComponentType* add(std::string name, std::type_index t, const ComponentType* base);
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
                     std::function<bool(Object*)> accepts, std::function<Object*(const void*)> load,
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

// Gives a plain struct its members: PB_STRUCT(AnimKey).PB_MEMBERS(time, value). Registering a
// struct again changes nothing.
template <class S>
class StructBuilder {
  public:
    using Class = S;
    explicit StructBuilder(TypeInfo* t) : t_(t) {}
    template <class T>
    StructBuilder& member(const char* name, T S::*m) {
        if (t_)
            t_->members.push_back(TypeInfo::Member{
                name, &typeOf<T>(), [m](void* p) -> void* { return &(static_cast<S*>(p)->*m); }});
        return *this;
    }
    // Runs f(*this): the registration macros below add several members through it.
    template <class F>
    StructBuilder& with(F&& f) {
        f(*this);
        return *this;
    }

  private:
    TypeInfo* t_;  // nullptr when the struct was registered before
};
template <class S>
StructBuilder<S> registerStruct(const char* name) {
    TypeInfo& t = detail::structInfo(typeid(S), name);
    if (t.kind == TypeInfo::Kind::Struct && !t.members.empty()) return StructBuilder<S>(nullptr);
    t.name = name;
    t.kind = TypeInfo::Kind::Struct;
    return StructBuilder<S>(&t);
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

// "Name,A,B" as written by PB_ENUM (EnumNames.h) into the name and the value names.
void enumFromNames(TypeInfo& t, const char* names);

template <class E>
    requires std::is_enum_v<E>
struct TypeOf<E> {
    static const TypeInfo& info() {
        TypeInfo& t = enumInfo(typeid(E), typeid(E).name());
        if (!t.get) {
            if constexpr (requires { pbEnumNames(E{}); }) enumFromNames(t, pbEnumNames(E{}));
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
        if constexpr (std::is_base_of_v<Component, T>)
            return TypeInfo::Pointee::Component;
        else if constexpr (std::is_base_of_v<Node, T>)
            return TypeInfo::Pointee::Node;
        else if constexpr (std::is_base_of_v<Asset, T>)
            return TypeInfo::Pointee::Asset;
        else
            return TypeInfo::Pointee::None;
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

namespace detail {
std::string cppName(std::type_index t);  // the demangled C++ name, for messages
}

// Fluent registration of one component class. Write it with the macros at the end of this file,
// which take each name from the member itself:
//
//     PB_COMPONENT(GunGamePanel, PanelBase)
//         .PB_REQUIRED(nextBtn, lastBtn, magazineNumText)   // fields the code uses unchecked
//         .PB_FIELDS(levelIndex, shootMode)
//         .PB_OPS(ShowGun, ChooseLevel)
//         .PB_OVERLOAD(OpenPanel, void(PanelType, int))     // one of several of that name
//         .PB_PROPERTY(isOn, setIsOn);                      // read from isOn, set through setIsOn
//
// An explicit name is for a member whose name in the system differs:
// .op("WaitTimeJump", &MainMenuPanel::startWaitTimeJump). Registering a class again changes
// nothing, so every folder's registration function may run any number of times.
template <class C>
class TypeBuilder {
  public:
    using Class = C;
    explicit TypeBuilder(ComponentType* t) : t_(t) {
        if (!t_) {
            scratch_ =
                std::make_unique<ComponentType>();  // registered before: additions go nowhere
            t_ = scratch_.get();
        }
    }

    // A field of the class or of one of its bases.
    template <class T, class B>
        requires(std::is_base_of_v<B, C>)
    TypeBuilder& field(const char* name, T B::*member) {
        t_->fields.push_back(
            FieldInfo{name,
                      &typeOf<T>(),
                      [member](Component* c) -> void* { return &(static_cast<C*>(c)->*member); },
                      {},
                      {}});
        return *this;
    }

    // Marks the field added last as required: a layout that leaves it empty does not load.
    TypeBuilder& required() {
        if (!t_->fields.empty()) t_->fields.back().required = true;
        return *this;
    }

    // Lists of this class that the code indexes together (see ComponentType::sameLength).
    TypeBuilder& sameLength(std::vector<std::string> lists) {
        t_->sameLength.push_back(std::move(lists));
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
        t_->fields.push_back(std::move(f));
        return *this;
    }

    // A property read from a field (or a const getter) and set through a member function, so
    // that the layout, the scenario driver and the host change it as the widget itself does.
    template <class T, class B, class R, class B2, class A>
        requires(!std::is_function_v<T> && std::is_base_of_v<B, C> && std::is_base_of_v<B2, C>)
    TypeBuilder& property(const char* name, T B::*member, R (B2::*set)(A)) {
        return property<T>(
            name, [member](C& c) { return c.*member; },
            [set](C& c, T v) { (c.*set)(static_cast<std::remove_cvref_t<A>>(v)); });
    }
    template <class T, class B, class R, class B2, class A>
        requires(std::is_base_of_v<B, C>&& std::is_base_of_v<B2, C>)
    TypeBuilder& property(const char* name, T (B::*get)() const, R (B2::*set)(A)) {
        return property<std::remove_cvref_t<T>>(
            name, [get](C& c) { return (c.*get)(); },
            [set](C& c, std::remove_cvref_t<T> v) {
                (c.*set)(static_cast<std::remove_cvref_t<A>>(v));
            });
    }
    template <class T, class B>
        requires(std::is_base_of_v<B, C>)
    TypeBuilder& property(const char* name, T (B::*get)() const) {
        return property<std::remove_cvref_t<T>>(name, [get](C& c) { return (c.*get)(); });
    }

    template <class R, class B, class... A>
        requires(std::is_base_of_v<B, C>)
    TypeBuilder& op(const char* name, R (B::*f)(A...)) {
        R (C::*g)(A...) = f;
        t_->ops.push_back(
            OpInfo{name,
                   {&typeOf<std::remove_cvref_t<A>>()...},
                   [g](Component* c, const std::vector<Value>& args) {
                       return detail::invokeOp(g, c, args, std::index_sequence_for<A...>{});
                   },
                   detail::resultType<R>(),
                   [g](Component* c, const std::vector<Value>& args) {
                       return detail::keepOp(g, c, args, std::index_sequence_for<A...>{});
                   }});
        return *this;
    }

    // Marks the operation added last as one the host may call back (see Engine::deliver).
    TypeBuilder& hostCallback() {
        if (!t_->ops.empty()) t_->ops.back().hostCallback = true;
        return *this;
    }

    // Runs f(*this): the registration macros add several members through it.
    template <class F>
    TypeBuilder& with(F&& f) {
        f(*this);
        return *this;
    }

  private:
    ComponentType* t_;
    std::unique_ptr<ComponentType> scratch_;
};

// Registers C under its name. Base is checked to be a base class of C when this compiles, and to
// be registered already when it runs: a base registered later would leave C without the fields
// and operations it inherits.
template <class C, class Base = Component>
TypeBuilder<C> registerComponent(const char* name) {
    static_assert(std::is_base_of_v<Component, C>, "a component class derives from pb::Component");
    static_assert(
        std::is_same_v<C, Component> || (std::is_base_of_v<Base, C> && !std::is_same_v<Base, C>),
        "the base given at registration is not a base class of the component");
    const ComponentType* base = nullptr;
    if constexpr (!std::is_same_v<C, Component>) {
        base = TypeRegistry::get().find(typeid(Base));
        if (!base)
            throw ReflectError(std::string("cannot register ") + name + ": its base " +
                               detail::cppName(typeid(Base)) +
                               " is not registered yet (register a base before the types "
                               "derived from it)");
    }
    ComponentType* t = TypeRegistry::get().add(name, typeid(C), base);
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        if (t) t->create = [] { return std::unique_ptr<Component>(new C()); };
    return TypeBuilder<C>(t);
}

}  // namespace pb

// A game's registration function: the app calls one per folder under games/, in the list that
// the build generates, after the runtime layer, the host bridge and the shell are registered.
#define PB_REGISTER_GAME(name) void pbRegisterGame_##name()

// ---- registration macros: each name is written once, taken from the member ------------------

// PB_FOR_EACH(M, a, b, c) is M(a) M(b) M(c), for up to 256 arguments.
#define PB_PARENS_ ()
#define PB_EXPAND_(...) PB_EXPAND3_(PB_EXPAND3_(PB_EXPAND3_(PB_EXPAND3_(__VA_ARGS__))))
#define PB_EXPAND3_(...) PB_EXPAND2_(PB_EXPAND2_(PB_EXPAND2_(PB_EXPAND2_(__VA_ARGS__))))
#define PB_EXPAND2_(...) PB_EXPAND1_(PB_EXPAND1_(PB_EXPAND1_(PB_EXPAND1_(__VA_ARGS__))))
#define PB_EXPAND1_(...) __VA_ARGS__
#define PB_FOR_EACH(m, ...) __VA_OPT__(PB_EXPAND_(PB_FOR_EACH_STEP_(m, __VA_ARGS__)))
#define PB_FOR_EACH_STEP_(m, a, ...) m(a) __VA_OPT__(PB_FOR_EACH_AGAIN_ PB_PARENS_(m, __VA_ARGS__))
#define PB_FOR_EACH_AGAIN_() PB_FOR_EACH_STEP_

// The registered class inside a builder's with(): the macros below name members through it.
#define PB_WITH_(...)                                                              \
    with([](auto& pbBuilder_) {                                                    \
        using PbSelf_ = typename std::remove_cvref_t<decltype(pbBuilder_)>::Class; \
        __VA_ARGS__                                                                \
    })
#define PB_FIELD_ONE_(m) pbBuilder_.field(#m, &PbSelf_::m);
#define PB_REQUIRED_ONE_(m) pbBuilder_.field(#m, &PbSelf_::m).required();
#define PB_OP_ONE_(m) pbBuilder_.op(#m, &PbSelf_::m);
#define PB_LIST_NAME_ONE_(m) (static_cast<void>(&PbSelf_::m), #m),
#define PB_MEMBER_ONE_(m) pbBuilder_.member(#m, &PbSelf_::m);

// A component class under its own name, with its registered base (pb::Component when none).
#define PB_COMPONENT(Type, ...) pb::registerComponent<Type __VA_OPT__(, ) __VA_ARGS__>(#Type)
// Fields, read and written as they are.
#define PB_FIELDS(...) PB_WITH_(PB_FOR_EACH(PB_FIELD_ONE_, __VA_ARGS__))
// Fields the code uses without a check: a layout that leaves one empty does not load.
#define PB_REQUIRED(...) PB_WITH_(PB_FOR_EACH(PB_REQUIRED_ONE_, __VA_ARGS__))
// Lists indexed together: a layout that gives them different lengths does not load.
#define PB_SAME_LENGTH(...) \
    PB_WITH_(pbBuilder_.sameLength({PB_FOR_EACH(PB_LIST_NAME_ONE_, __VA_ARGS__)});)
// Operations, each the only one of its name.
#define PB_OPS(...) PB_WITH_(PB_FOR_EACH(PB_OP_ONE_, __VA_ARGS__))
// One of several operations of one name, chosen by its signature: PB_OVERLOAD(Init, void(int)).
#define PB_OVERLOAD(name, ...)           \
    PB_WITH_(using PbSig_ = __VA_ARGS__; \
             pbBuilder_.op(#name, static_cast<PbSig_ PbSelf_::*>(&PbSelf_::name));)
// An operation the host may call back by name (nothing else is delivered to host messages).
#define PB_HOST_CALLBACK(name) PB_WITH_(pbBuilder_.op(#name, &PbSelf_::name).hostCallback();)
// A property read from the member `name` (a field or a const getter) and set through `setter`.
#define PB_PROPERTY(name, setter) \
    PB_WITH_(pbBuilder_.property(#name, &PbSelf_::name, &PbSelf_::setter);)
// A plain struct under its own name, and its members.
#define PB_STRUCT(Type) pb::registerStruct<Type>(#Type)
#define PB_MEMBERS(...) PB_WITH_(PB_FOR_EACH(PB_MEMBER_ONE_, __VA_ARGS__))
