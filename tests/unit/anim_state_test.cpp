// The animation state machine: entry, parameter and end-of-clip transitions, end handlers once
// per entry, and the return to the entry state when hidden.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/ClipAnimation.h"
#include "platform/anim/StateMachine.h"
#include "tests/unit/ui_stage.h"

using namespace pb;
using pbtest::StageTest;

namespace {

// Frame time and clip lengths are binary fractions, so frame counts are exact.
constexpr float kDt = 0.0625f;

AnimClip clipOf(std::string name, float length, bool loop) {
    AnimClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    AnimTrack t;
    t.property = "position.x";
    t.keys = {{0, 0.f}, {length, 100.f}};
    c.tracks = {t};
    return c;
}

SMTransition onParam(std::string to, std::string param, bool value) {
    SMTransition t;
    t.to = std::move(to);
    t.param = std::move(param);
    t.value = value;
    return t;
}

SMTransition atEnd(std::string to, std::string param = "", bool value = true) {
    SMTransition t = onParam(std::move(to), std::move(param), value);
    t.atEnd = true;
    return t;
}

}  // namespace

// A gun's controller: Idle, Shoot (0.25 s) and Reload (0.5 s), with the end handlers clearing
// the parameters as the gun's own code does.
class GunMachine : public StageTest {
  protected:
    Node* gun = nullptr;
    ClipAnimation* anim = nullptr;
    StateMachine* sm = nullptr;
    int shootEnds = 0, reloadEnds = 0;

    void SetUp() override {
        StageTest::SetUp();
        gun = rect(canvas, "gun", {0, 0}, {10, 10});
        anim = gun->addComponent<ClipAnimation>();
        anim->clips = {clipOf("idle", 1, true), clipOf("shoot", 0.25f, false),
                       clipOf("reload", 0.5f, false)};
        sm = gun->addComponent<StateMachine>();
        sm->parameters = {"Shoot", "Reload"};
        sm->entry = "Idle";
        SMState idle{"Idle",
                     "idle",
                     {onParam("Shoot", "Shoot", true), onParam("Reload", "Reload", true)},
                     {}};
        SMState shoot{"Shoot", "shoot", {atEnd("Idle")}, {}};
        shoot.onEnd.push_back([this] {
            ++shootEnds;
            sm->setBool("Shoot", false);
        });
        SMState reload{"Reload", "reload", {onParam("Idle", "Reload", false)}, {}};
        reload.onEnd.push_back([this] {
            ++reloadEnds;
            sm->setBool("Reload", false);
        });
        sm->states = {idle, shoot, reload};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(kDt);
    }
};

TEST_F(GunMachine, EntersTheEntryStateWhenShown) {
    go();
    EXPECT_EQ(sm->state(), "Idle");
    EXPECT_EQ(anim->playingClip(), "idle");
    EXPECT_FALSE(sm->getBool("Shoot"));
    EXPECT_EQ(sm->params().size(), 2u);
}

TEST_F(GunMachine, ShotRunsToItsEndOnce) {
    go();
    frames(1);
    sm->setBool("Shoot", true);
    frames(1);
    EXPECT_EQ(sm->state(), "Shoot");
    EXPECT_EQ(anim->playingClip(), "shoot");
    frames(3);  // 0.1875 s of a 0.25 s clip
    EXPECT_EQ(sm->state(), "Shoot");
    EXPECT_EQ(shootEnds, 0);
    EXPECT_TRUE(sm->getBool("Shoot"));
    frames(1);  // the clip ends: the end handler, then the way back, in the same frame
    EXPECT_EQ(shootEnds, 1);
    EXPECT_FALSE(sm->getBool("Shoot"));
    EXPECT_EQ(sm->state(), "Idle");
    EXPECT_EQ(anim->playingClip(), "idle");
    frames(8);
    EXPECT_EQ(shootEnds, 1);

    sm->setBool("Shoot", true);  // a second shot: a second end
    frames(5);
    EXPECT_EQ(shootEnds, 2);
    EXPECT_EQ(sm->state(), "Idle");
}

TEST_F(GunMachine, EndTransitionWaitsForTheEndEvenWhenItsParameterHolds) {
    sm->states[1].transitions = {atEnd("Reload", "Reload", true), atEnd("Idle")};
    sm->states[1].onEnd.clear();
    go();
    sm->setBool("Shoot", true);
    frames(1);
    sm->setBool("Reload", true);  // holds long before the shot ends
    frames(2);
    EXPECT_EQ(sm->state(), "Shoot");
    frames(4);
    EXPECT_EQ(sm->state(), "Reload");  // first matching transition, in order
}

TEST_F(GunMachine, HiddenReturnsToEntryKeepingParameters) {
    go();
    sm->setBool("Reload", true);
    frames(2);
    EXPECT_EQ(sm->state(), "Reload");
    gun->setActive(false);
    EXPECT_EQ(sm->state(), "Idle");
    EXPECT_TRUE(sm->getBool("Reload"));  // the game decides what a half-done reload means
    frames(20);
    EXPECT_EQ(reloadEnds, 0);  // nothing runs while hidden

    gun->setActive(true);
    EXPECT_EQ(anim->playingClip(), "idle");
    frames(1);
    EXPECT_EQ(sm->state(), "Reload");  // the parameter still holds
    frames(8);
    EXPECT_EQ(reloadEnds, 1);
    EXPECT_EQ(sm->state(), "Idle");
}

TEST(StateMachineAlone, StatesWithoutClipsEndAtOnce) {
    Engine::get().reset();
    auto root = std::make_unique<Node>("root");
    Node* n = root->createChild("n");
    auto* sm = n->addComponent<StateMachine>();
    int flashes = 0;
    SMState flash{"Flash", "", {atEnd("Rest")}, {}};
    flash.onEnd.push_back([&] { ++flashes; });
    int rests = 0;
    SMState rest{"Rest", "", {}, {}};  // ends at once and stays: its end runs once
    rest.onEnd.push_back([&] { ++rests; });
    sm->states = {flash, rest};  // no entry named: the first state
    Engine::get().setStage(std::move(root));
    EXPECT_EQ(sm->state(), "Flash");
    Engine::get().frame(kDt);
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(sm->state(), "Rest");
    for (int i = 0; i < 5; ++i) Engine::get().frame(kDt);
    EXPECT_EQ(rests, 1);
    sm->enter("Nowhere");  // unknown: stays
    EXPECT_EQ(sm->state(), "Rest");
    Engine::get().reset();
}
