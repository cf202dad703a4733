// What the layout and the scenario driver reach by name: the widgets' and animations' fields,
// properties, handler lists and operations.
#include <gtest/gtest.h>

#include "platform/anim/ClipAnimation.h"
#include "platform/anim/StateMachine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "tests/unit/ui_stage.h"

using namespace pb;
using pbtest::StageTest;

namespace {
// Components are looked up by string in the TypeRegistry and used through their type information,
// then the result is checked on the C++ object itself. One test compares a table of names with the
// kinds they should have; the others put live widgets and animations on a stage, bind handlers and
// call operations by name. An unknown type name throws here, so the failure states which name is
// missing.
const ComponentType& typeNamed(const char* name) {
    const ComponentType* t = TypeRegistry::get().find(name);
    if (!t) throw std::runtime_error(std::string("not registered: ") + name);
    return *t;
}
}  // namespace

TEST(UiRegistry, LayoutFacingNames) {
    struct Case {
        const char* type;
        const char* field;
        TypeInfo::Kind kind;
    };
    using K = TypeInfo::Kind;
    const Case cases[] = {
        {"Image", "fillMethod", K::Enum},        {"Image", "alpha", K::Float},
        {"Image", "sprite", K::Pointer},         {"Text", "align", K::Enum},
        {"Button", "onClick", K::List},          {"Toggle", "onValueChanged", K::List},
        {"Slider", "onValueChanged", K::List},   {"EventTrigger", "onRelease", K::List},
        {"Canvas", "referenceSize", K::Vec2},    {"ClipAnimation", "clips", K::List},
        {"ClipAnimation", "playing", K::String}, {"StateMachine", "states", K::List},
        {"StateMachine", "state", K::String},    {"ParticleEmitter", "startColor", K::Color},
        {"SpriteRenderer", "size", K::Vec2},     {"ScrollContent", "horizontal", K::Bool},
        {"Image", "enabled", K::Bool},
    };
    // A missing field ends the test at that row because f is dereferenced next, while a wrong kind
    // is only recorded and the remaining rows still run.
    for (const Case& c : cases) {
        const FieldInfo* f = typeNamed(c.type).field(c.field);
        ASSERT_NE(f, nullptr) << c.type << "." << c.field;
        EXPECT_EQ(f->type->kind, c.kind) << c.type << "." << c.field;
    }
    // Enum fields accept the enumerator's name as text: "Radial" converts to the same number as
    // FillMethod::Radial.
    EXPECT_EQ(typeNamed("Image").field("fillMethod")->type->convert("Radial").toInt(),
              int(FillMethod::Radial));
    const TypeInfo& clip = typeOf<AnimClip>();
    ASSERT_NE(clip.member("tracks"), nullptr);
    // Follows the nesting down: a clip's tracks are a list, each track has a list of keys, and the
    // element type of that list is AnimKey.
    EXPECT_EQ(clip.member("tracks")->type->element->member("keys")->type->element->name, "AnimKey");
    EXPECT_EQ(typeOf<SMState>().member("onEnd")->type->element->kind, K::Callback);
}

class UiRegistryLive : public StageTest {};

TEST_F(UiRegistryLive, HandlersBindToOperations) {
    Toggle* a = rect(canvas, "a", {0, 0}, {10, 10})->addComponent<Toggle>();
    Toggle* b = rect(canvas, "b", {0, 0}, {10, 10})->addComponent<Toggle>();
    Button* btn = rect(canvas, "btn", {0, 0}, {10, 10})->addComponent<Button>();
    go();
    // a's value-changed handler passes its value on to b.setIsOn, as a layout binding does.
    Ref list = typeNamed("Toggle").field("onValueChanged")->on(a);
    // The list needs its one slot before binding, since bind writes into an element that already
    // exists.
    list.type().resize(&a->onValueChanged, 1);
    // With nullopt there is no fixed argument, so the event's own value goes through: a turning
    // true calls b.setIsOn(true).
    list.type().element->bind(&a->onValueChanged[0], Binding{b, "setIsOn", std::nullopt});
    a->setIsOn(true);
    EXPECT_TRUE(b->isOn);
    // A button bound with a fixed argument.
    btn->onClick.resize(1);
    // A click carries no value, so the argument is stored in the binding. b is true at this point,
    // which makes the switch to false visible.
    typeOf<Callback>().bind(&btn->onClick[0], Binding{b, "setIsOn", Value(false)});
    btn->click();
    EXPECT_FALSE(b->isOn);
}

TEST_F(UiRegistryLive, ScenarioOperationsAndProperties) {
    Node* n = rect(canvas, "n", {0, 0}, {10, 10});
    auto* anim = n->addComponent<ClipAnimation>();
    AnimClip c;
    c.name = "spin";
    // The clip has a name and no tracks, which is enough for play to find it and return true.
    anim->clips = {c};
    auto* sm = n->addComponent<StateMachine>();
    sm->parameters = {"Shoot"};
    sm->states = {SMState{"Idle", "", {}, {}}};
    go();
    const ComponentType& at = typeNamed("ClipAnimation");
    EXPECT_TRUE(at.call(anim, "play", {Value("spin")}).toBool());
    // playing holds the name of the running clip and goes back to an empty string after stop.
    EXPECT_EQ(at.field("playing")->on(anim).get().as<std::string>(), "spin");
    at.call(anim, "stop", {});
    EXPECT_EQ(at.field("playing")->on(anim).get().as<std::string>(), "");

    const ComponentType& st = typeNamed("StateMachine");
    // Shoot is declared in parameters above; the value set by name is read back through the C++
    // getter.
    st.call(sm, "setBool", {Value("Shoot"), Value(true)});
    EXPECT_TRUE(sm->getBool("Shoot"));
    // param.NAME is the scenario driver's own path: no field may shadow it.
    EXPECT_EQ(st.field("param"), nullptr);
    // No transition was requested, so the machine is still in Idle, its only state.
    EXPECT_EQ(st.field("state")->on(sm).get().as<std::string>(), "Idle");

    Image* img = n->getComponent<Image>();
    // alpha and fill are names for parts of the image: writing them changes color.a and
    // fillAmount.
    typeNamed("Image").field("alpha")->on(img).set(Value(0.25f));
    EXPECT_FLOAT_EQ(img->color.a, 0.25f);
    typeNamed("Image").field("fill")->on(img).set(Value(0.5f));
    EXPECT_FLOAT_EQ(img->fillAmount, 0.5f);
}
