// The type registry: fields, properties, lists, structs, enums, operations and overloads.
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Reflect.h"
#include "shell/AudioManager.h"
#include "shell/PanelType.h"

using namespace pb;

namespace {
// Registers small component types by name, then reads, writes and calls them through the registry
// and checks the effect on the plain C++ members. A test looks up a ComponentType in TypeRegistry,
// binds a field to an object to get a Ref, and goes through that Ref, or through call with Value
// arguments. Registrations outlive a single test, so tests that use the shared types first call
// registerTestTypes or registerSwitch, both of which may run repeatedly. Wrong values, calls and
// registrations must throw ReflectError, while a lookup that finds nothing gives a null or false
// result.
enum class Mood { Calm = 0, Angry = 1 };
struct Point {
    glm::vec2 at{0, 0};
    float wait = 0;
};
struct Base : Component {
    int level = 0;
    virtual void Init() { calls += "Init();"; }
    virtual void Init(int i) { calls += "Init(" + std::to_string(i) + ");"; }
    // Log of the Init bodies that ran, in call order, so one string comparison checks both which
    // overload ran and when.
    std::string calls;
};
struct Derived : Base {
    Mood mood = Mood::Calm;
    std::vector<Point> route;
    std::vector<Node*> nodes;
    std::map<Mood, int> counts;
    void Init(int i) override { calls += "Derived(" + std::to_string(i) + ");"; }
    int Twice(int x) { return 2 * x; }
};

// The static flag lets any test call this first; later calls return before touching the registry.
void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEnum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}});
    registerStruct<Point>("Point").member("at", &Point::at).member("wait", &Point::wait);
    // Base goes in before Derived, because registering a type over an unregistered base throws.
    registerComponent<Base>("ReflectBase")
        .field("level", &Base::level)
        .op("Init", static_cast<void (Base::*)()>(&Base::Init))
        .op("Init", static_cast<void (Base::*)(int)>(&Base::Init));
    // Init is not listed again: a pointer to a virtual member dispatches on the object, so the
    // Init(int) taken from Base runs the override in Derived.
    registerComponent<Derived, Base>("ReflectDerived")
        .field("mood", &Derived::mood)
        .field("route", &Derived::route)
        .field("nodes", &Derived::nodes)
        .field("counts", &Derived::counts)
        .op("Twice", &Derived::Twice);
}
}  // namespace

TEST(Reflect, FieldsOfTheTypeAndItsBasesConvertTheirValues) {
    registerTestTypes();
    Derived d;
    const ComponentType* t = TypeRegistry::get().find("ReflectDerived");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isA(*TypeRegistry::get().find("ReflectBase")));
    t->field("level")->on(&d).set(3);
    EXPECT_EQ(d.level, 3);
    t->field("mood")->on(&d).set("Angry");
    EXPECT_EQ(d.mood, Mood::Angry);
    // An enum field takes a number as well as a name; 0 is Calm.
    t->field("mood")->on(&d).set(0);
    EXPECT_EQ(d.mood, Mood::Calm);
    EXPECT_THROW(t->field("mood")->on(&d).set("Sulky"), ReflectError);
    // A fraction is refused for an int field instead of being cut to 2.
    EXPECT_THROW(t->field("level")->on(&d).set(2.5f), ReflectError);
    EXPECT_THROW(t->field("level")->on(&d).set("three"), ReflectError);
    EXPECT_EQ(t->field("nope"), nullptr);
}

TEST(Reflect, ListsStructsAndMapsAreReachedByIndexAndMember) {
    registerTestTypes();
    Derived d;
    d.route.resize(2);
    d.counts[Mood::Angry] = 4;
    const ComponentType* t = TypeRegistry::get().find("ReflectDerived");
    Ref route = t->field("route")->on(&d);
    EXPECT_EQ(route.member("count").get().toInt(), 2);
    // Each step refers into the original object, so the write lands in d.route itself and not in a
    // copy.
    route.index(1).member("at").member("x").set(40);
    EXPECT_FLOAT_EQ(d.route[1].at.x, 40);
    route.index(0).member("wait").set(0.5f);
    EXPECT_FLOAT_EQ(d.route[0].wait, 0.5f);
    // With two elements the valid indexes are 0 and 1; outside them the Ref tests false and
    // nothing throws, so callers must check it.
    EXPECT_FALSE(route.index(2));
    EXPECT_FALSE(route.index(-1));
    Ref counts = t->field("counts")->on(&d);
    EXPECT_EQ(counts.index("Angry").get().toInt(), 4);
    // Calm is a valid key name, but the map holds no entry for it, so the Ref is false.
    EXPECT_FALSE(counts.index("Calm"));
}

TEST(Reflect, OperationsAreFoundByNameAndArgumentCountThroughOverridesAndBases) {
    registerTestTypes();
    Derived d;
    const ComponentType* t = TypeRegistry::get().find("ReflectDerived");
    t->call(&d, "Init", {});
    t->call(&d, "Init", {Value(2)});
    EXPECT_EQ(d.calls, "Init();Derived(2);");
    EXPECT_EQ(t->call(&d, "Twice", {Value(21)}).toInt(), 42);
    // Init exists with zero and one argument; two arguments match neither, and the call throws
    // instead of dropping one.
    EXPECT_THROW(t->call(&d, "Init", {Value(1), Value(2)}), ReflectError);
    EXPECT_THROW(t->call(&d, "Fly", {}), ReflectError);
    EXPECT_THROW(t->call(&d, "Twice", {Value("x")}), ReflectError);
}

TEST(Reflect, PointerFieldsAcceptOnlyFittingObjectsAndANodeMeansItsComponent) {
    registerTestTypes();
    struct Holder : Component {
        Base* base = nullptr;
    };
    Node n("n");
    auto* derived = n.addComponent<Derived>();
    Holder h;
    Base* slot = nullptr;
    const TypeInfo& ti = typeOf<Base*>();
    // The slot is written through its TypeInfo alone, without a field. The value is a Node, so the
    // conversion has to find a component on it that fits Base*, here the Derived.
    ti.set(&slot, Value(static_cast<Object*>(&n)));
    EXPECT_EQ(slot, derived);
    Node other("other");
    EXPECT_THROW(ti.set(&slot, Value(static_cast<Object*>(&other))), ReflectError);
    (void)h;
}

namespace {
struct Switch : Component {
    bool isOn = false;
    int changes = 0;
    int level = 0;
    Node* lamp = nullptr;
    std::vector<Node*> bulbs;
    void setIsOn(bool on) {
        // Counts real changes only, so a test can tell that the setter ran and the member was not
        // written directly.
        if (on != isOn) ++changes;
        isOn = on;
    }
    int Level() const { return level; }
    void Set(int l) { level = l; }
    // Multiplies so that the overloads give different results: Set(3) leaves 3, Set(3, 4) leaves
    // 12.
    void Set(int a, int b) { level = a * b; }
    void Reset() { level = 0; }
};
// Must stay out of the registry, since the missing-base test needs a base that was never
// registered.
struct Unregistered : Component {};
struct OfUnregistered : Unregistered {};

// Has no once-only guard, unlike registerTestTypes; it relies on the registry accepting the same
// type under the same name again.
void registerSwitch() {
    PB_COMPONENT(Switch)
        .PB_REQUIRED(lamp, bulbs)
        .PB_PROPERTY(isOn, setIsOn)
        .property("levelNow", &Switch::Level)
        .PB_OVERLOAD(Set, void(int))
        .PB_OVERLOAD(Set, void(int, int))
        .PB_HOST_CALLBACK(Reset);
}
}  // namespace

TEST(Reflect, NamesComeFromTheMembersAndRegisteringAgainChangesNothing) {
    registerSwitch();
    const ComponentType* t = TypeRegistry::get().find("Switch");
    ASSERT_TRUE(t);
    const std::size_t fields = t->fields.size(), ops = t->ops.size();
    registerSwitch();
    // The same pointer must come back, so a ComponentType held by a caller stays valid after a
    // repeated registration.
    EXPECT_EQ(TypeRegistry::get().find("Switch"), t);
    EXPECT_EQ(t->fields.size(), fields);
    EXPECT_EQ(t->ops.size(), ops);

    Switch s;
    // A property set through its setter, as the widget itself changes.
    t->field("isOn")->on(&s).set(true);
    EXPECT_TRUE(s.isOn);
    EXPECT_EQ(s.changes, 1);
    EXPECT_EQ(t->field("isOn")->on(&s).get().as<bool>(), true);
    s.level = 7;
    EXPECT_EQ(t->field("levelNow")->on(&s).get().toInt(), 7);
    EXPECT_THROW(t->field("levelNow")->on(&s).set(1), ReflectError);  // no setter: read-only
    t->call(&s, "Set", {Value(3)});
    EXPECT_EQ(s.level, 3);
    t->call(&s, "Set", {Value(3), Value(4)});
    EXPECT_EQ(s.level, 12);
    EXPECT_TRUE(t->field("lamp")->required);
    EXPECT_FALSE(t->field("isOn")->required);
    EXPECT_TRUE(t->op("Reset", 0)->hostCallback);
    EXPECT_FALSE(t->op("Set", 1)->hostCallback);
}

TEST(Reflect, ARequiredFieldSaysWhatIsMissing) {
    registerSwitch();
    const ComponentType* t = TypeRegistry::get().find("Switch");
    Switch s;
    Node a("a"), b("b");
    // The result is the reason as text, and an empty string means the field is satisfied.
    EXPECT_EQ(t->field("lamp")->missing(&s), "is required but not set");
    EXPECT_EQ(t->field("bulbs")->missing(&s), "is required but empty");
    s.lamp = &a;
    // A list must be non-empty and free of nulls; the message gives the zero-based index of the
    // null, here 1.
    s.bulbs = {&a, nullptr, &b};
    EXPECT_EQ(t->field("lamp")->missing(&s), "");
    EXPECT_EQ(t->field("bulbs")->missing(&s), "is required but its element 1 is not set");
    s.bulbs[1] = &b;
    EXPECT_EQ(t->field("bulbs")->missing(&s), "");
}

TEST(Reflect, ABaseNotYetRegisteredOrATakenNameFailsLoudly) {
    try {
        PB_COMPONENT(OfUnregistered, Unregistered);
        ADD_FAILURE() << "registered a type over a missing base";
    } catch (const ReflectError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot register OfUnregistered: its base (anonymous namespace)::Unregistered is "
                  "not registered yet (register a base before the types derived from it)");
    }
    // The failed registration must leave no half-made entry behind.
    EXPECT_EQ(TypeRegistry::get().find("OfUnregistered"), nullptr);
    registerSwitch();
    // Two separate clashes: here a new type asks for a taken name, and below a registered type
    // asks for a second name.
    EXPECT_THROW(registerComponent<Unregistered>("Switch"), ReflectError);
    EXPECT_THROW(registerComponent<Switch>("AnotherSwitch"), ReflectError);
}

namespace {
// The value names come from the macro's argument text. The inline comment, the non-ASCII name and
// the trailing comma are there on purpose, and exactly three values must result.
PB_ENUM(Weather,
        Sunny,  // a comment beside a value is no part of its name
        多云, Rain, );
// Mixes explicit, hexadecimal, negative and implied values. An implied value is one more than its
// predecessor, so Fourth is 3 and Next is -4.
PB_ENUM(Gap, First = 0, Third = 2, Fourth, Tenth = 0xA, Minus = -5, Next);
struct Holder {
    PB_CLASS_ENUM(Inner, A = 3, B);
};
}  // namespace

TEST(Reflect, AnEnumerationNamesItsValuesOnceInItsDeclaration) {
    const TypeInfo& t = typeOf<Weather>();
    EXPECT_EQ(t.name, "Weather");
    ASSERT_EQ(t.enumValues.size(), 3u);
    EXPECT_EQ(t.enumName(int(Weather::多云)), "多云");
    EXPECT_EQ(t.enumValue("Rain"), int(Weather::Rain));
    EXPECT_EQ(t.convert(Value(std::string("Sunny"))).toInt(), 0);
    // The system's enumerations, declared the same way.
    EXPECT_EQ(typeOf<PanelType>().enumValue("无"), 18);
    EXPECT_EQ(typeOf<PanelType>().enumName(15), "GunGamePanel");
    EXPECT_EQ(typeOf<SE_Type>().enumName(1), "炸弹按钮音效");
}

TEST(Reflect, AnEnumerationWithGapsNamesItsOwnValues) {
    const TypeInfo& gap = typeOf<Gap>();
    const TypeInfo& inner = typeOf<Holder::Inner>();
    EXPECT_EQ(inner.name, "Inner");
    struct Case {
        const TypeInfo& type;
        const char* name;
        int value;
    };
    // The expected numbers come from the compiler's own enumerators, so the registered values are
    // checked against the language's numbering, in both directions.
    for (const Case& c :
         {Case{gap, "First", int(Gap::First)}, Case{gap, "Third", int(Gap::Third)},
          Case{gap, "Fourth", int(Gap::Fourth)}, Case{gap, "Tenth", int(Gap::Tenth)},
          Case{gap, "Minus", int(Gap::Minus)}, Case{gap, "Next", int(Gap::Next)},
          Case{inner, "A", int(Holder::Inner::A)}, Case{inner, "B", int(Holder::Inner::B)}}) {
        EXPECT_EQ(c.type.enumValue(c.name), c.value) << c.name;
        EXPECT_EQ(c.type.enumName(c.value), c.name) << c.value;
    }
}
