// Tweens: timing, easing, exact ends, shortest-way rotation, and that hiding does not stop them.
#include <gtest/gtest.h>

#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"

using namespace pb;

namespace {
// Creates tweens on a node, an image or a registered component, steps the engine by fixed frame
// times and compares the values with ones worked out by hand. The fixture gives each test a new
// stage with a single node, and frames() advances 0.1 s per frame by default, so a 0.2 s tween is
// half way after one frame. Tweens advance only inside Engine::frame.
class Tweens : public ::testing::Test {
  protected:
    Node* n = nullptr;
    void SetUp() override {
        Engine::get().reset();
        auto root = std::make_unique<Node>("root");
        n = root->createChild("n");
        Engine::get().setStage(std::move(root));
    }
    void TearDown() override { Engine::get().reset(); }
    void frames(int k, float dt = 0.1f) {
        for (int i = 0; i < k; ++i) Engine::get().frame(dt);
    }
};
}  // namespace

TEST_F(Tweens, EasingCurvesStartAtZeroEndAtOne) {
    // Covers the enumerators from Linear through OutBounce; a curve declared outside that range
    // would not be checked.
    for (int e = int(Ease::Linear); e <= int(Ease::OutBounce); ++e) {
        EXPECT_NEAR(applyEase(Ease(e), 0.f), 0.f, 1e-5) << e;
        EXPECT_NEAR(applyEase(Ease(e), 1.f), 1.f, 1e-5) << e;
    }
    // OutQuad gives 1 - (1 - 0.5)^2 = 0.75, and InQuad gives 0.5^2 = 0.25.
    EXPECT_NEAR(applyEase(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    EXPECT_NEAR(applyEase(Ease::InQuad, 0.5f), 0.25f, 1e-6);
    Ease e;
    EXPECT_TRUE(easeFromName("OutBack", e));
    EXPECT_EQ(e, Ease::OutBack);
    EXPECT_FALSE(easeFromName("Sideways", e));
}

TEST_F(Tweens, MoveTakesItsStartWhenCreatedAndLandsExactlyOnTime) {
    n->setLocalPosition({10, 0, 0});
    int completed = 0;
    Tween::moveX(n, 110, 0.5f).ease(Ease::Linear).onComplete([&] { ++completed; });
    // Changes y after the tween was created; moveX must write x alone, so the 5 has to survive.
    n->setLocalPosition({10, 5, 0});
    frames(1);  // created in this frame's past: the first step is one frame of time
    // One fifth of the time has passed: 10 + 100 * 0.1 / 0.5 = 30.
    EXPECT_NEAR(n->localPosition().x, 30, 1e-3);
    EXPECT_FLOAT_EQ(n->localPosition().y, 5);
    frames(3);
    EXPECT_EQ(completed, 0);
    frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(n->localPosition().x, 110);
    frames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(Tweens, DefaultEasingIsOutQuad) {
    Tween::scale(n, {0.95f, 0.95f, 0.95f}, 0.2f);
    frames(1);  // half way
    // At half time OutQuad has covered 0.75 of the way from 1 to 0.95, giving 0.9625.
    EXPECT_NEAR(n->localScale().x, 1 - 0.05f * 0.75f, 1e-5);
}

TEST_F(Tweens, RotationGoesTheShortWay) {
    n->setLocalEuler({0, 0, 350});
    // From 350 to 10 is 20 degrees forward through 360, not 340 back, so the half-way angle reads
    // as 0.
    Tween::rotate(n, {0, 0, 10}, 0.2f).ease(Ease::Linear);
    frames(1);
    EXPECT_NEAR(n->localEuler().z, 0, 1e-3);
    frames(1);
    EXPECT_NEAR(n->localEuler().z, 10, 1e-3);
}

TEST_F(Tweens, HidingDoesNotStopATweenButKillDoesAndSkipsCompletion) {
    auto* img = n->addComponent<Image>();
    img->color.a = 0;
    bool done = false;
    Tween::alpha(img, 1, 0.2f).onComplete([&] { done = true; });
    n->setActive(false);
    frames(2);
    EXPECT_FLOAT_EQ(img->color.a, 1);
    EXPECT_TRUE(done);

    done = false;
    Tween::fill(img, 0, 0.2f).onComplete([&] { done = true; });
    // Killing leaves the value where it is: no frame has run yet, so fillAmount keeps its starting
    // 1.
    Tween::kill(img, TweenProp::Fill);
    frames(3);
    EXPECT_FLOAT_EQ(img->fillAmount, 1);
    EXPECT_FALSE(done);
}

TEST_F(Tweens, TwoTweensOnOneTargetBothRunUnlessKilled) {
    Tween::moveY(n, 100, 0.2f).ease(Ease::Linear);
    Tween::moveY(n, -100, 0.4f).ease(Ease::Linear);
    // A second tween on the same property does not replace the first. The first ends at 0.2 s, so
    // the longer one alone decides the final y.
    EXPECT_EQ(Tween::activeCount(), 2);
    frames(4);
    EXPECT_FLOAT_EQ(n->localPosition().y, -100);
}

namespace {
struct Meter : Component {
    float level = 0;
    int steps = 0;
    // A registered field that is not a number, for the refusal below.
    std::string label;
};
}  // namespace

TEST_F(Tweens, AnyRegisteredNumberTweensAndOthersAreRefusedByName) {
    PB_COMPONENT(Meter).PB_FIELDS(level, steps, label);
    auto* m = n->addComponent<Meter>();
    Tween::to(m, "level", 1.f, 0.4f).ease(Ease::Linear);
    Tween::to(m, "steps", 10.f, 0.4f).ease(Ease::Linear);
    frames(1);
    EXPECT_NEAR(m->level, 0.25f, 1e-5);
    EXPECT_EQ(m->steps, 3);  // 2.5 rounded
    // Stops only the tween on steps; the one on level, with the same target, runs to its end.
    Tween::kill(m, "steps");
    frames(3);
    EXPECT_FLOAT_EQ(m->level, 1.f);  // exact at the end
    EXPECT_EQ(m->steps, 3);          // killed by its property's name
    EXPECT_EQ(Tween::activeCount(), 0);
    try {
        // The refusal comes when the tween is created, before any frame runs, and names both
        // component and field.
        Tween::to(m, "label", 1.f, 1.f);
        ADD_FAILURE() << "tweened a string";
    } catch (const ReflectError& e) {
        EXPECT_STREQ(e.what(), "Meter.label is a string, not a number to tween");
    }
    EXPECT_THROW(Tween::to(m, "nope", 1.f, 1.f), ReflectError);
}
