// Particles: burst and rate emission, motion, lifetime, stop/restart, hiding, and that effects
// never draw from the system's scripted random numbers.
#include <gtest/gtest.h>

#include "platform/anim/ParticleEmitter.h"
#include "platform/core/Random.h"
#include "tests/unit/ui_stage.h"

using namespace pb;
using pbtest::StageTest;

// Sets an emitter's public fields, brings the stage up with go and then counts the live particles
// as time is stepped. Most tests call play and update directly instead of running frames, which
// keeps the elapsed time under their control. Particles live for one second unless a test changes
// that.
class Particles : public StageTest {
  protected:
    ParticleEmitter* fx = nullptr;
    Node* n = nullptr;
    void SetUp() override {
        StageTest::SetUp();
        n = rect(canvas, "fx", {0, 0}, {10, 10}, false);
        fx = n->addComponent<ParticleEmitter>();
        fx->lifetime = 1;
    }
};

TEST_F(Particles, BurstMovesAndDies) {
    fx->burst = 5;
    fx->speed = 100;
    // With no jitter and no spread the five particles fly alike: 100 a second along x for 0.5 s
    // puts each at 50, halfway through its life and so halfway between the two sizes.
    fx->speedJitter = 0;
    fx->spread = 0;
    fx->angle = 0;
    go();
    EXPECT_FALSE(fx->isPlaying());
    fx->play();
    ASSERT_EQ(fx->particles().size(), 5u);
    fx->update(0.5f);
    for (auto& p : fx->particles()) {
        EXPECT_NEAR(p.pos.x, 50, 1e-3);
        EXPECT_NEAR(p.pos.y, 0, 1e-3);
        EXPECT_NEAR(fx->sizeOf(p), (fx->startSize + fx->endSize) / 2, 1e-3);
    }
    // Brings the age to 1.1 s, past the lifetime of 1.
    fx->update(0.6f);
    EXPECT_TRUE(fx->particles().empty());
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(Particles, RateOverTheDurationThenStops) {
    fx->burst = 0;
    fx->rate = 10;
    fx->duration = 1;
    // Longer than the two seconds stepped here, so no particle dies and the count shows emission
    // alone.
    fx->lifetime = 5;
    go();
    fx->play();
    // Sixteen steps of 1/16 s add up to exactly one second, which at 10 a second gives 10
    // particles.
    for (int i = 0; i < 16; ++i) fx->update(0.0625f);
    EXPECT_EQ(fx->particles().size(), 10u);
    EXPECT_FALSE(fx->emitting());
    fx->update(1);
    EXPECT_EQ(fx->particles().size(), 10u);  // no more, the live ones fly on
}

TEST_F(Particles, StopRestartHideAndCap) {
    fx->burst = 3;
    fx->rate = 100;
    fx->loop = true;
    fx->maxParticles = 50;
    go();
    fx->play();
    fx->update(0.1f);
    EXPECT_GT(fx->particles().size(), 3u);
    fx->stop();
    auto live = fx->particles().size();
    fx->update(0.1f);
    EXPECT_EQ(fx->particles().size(), live);  // no new ones after stop
    EXPECT_TRUE(fx->isPlaying());             // until the live ones have gone
    fx->restart();
    EXPECT_EQ(fx->particles().size(), 3u);
    // One second at 100 a second would go far beyond the limit of 50.
    for (int i = 0; i < 10; ++i) fx->update(0.1f);
    EXPECT_EQ(fx->particles().size(), 50u);  // capped
    n->setActive(false);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->particles().empty());
}

TEST_F(Particles, PlayOnAwakePlaysWheneverShown) {
    fx->playOnAwake = true;
    fx->burst = 4;
    go();
    EXPECT_EQ(fx->particles().size(), 4u);
    n->setActive(false);
    n->setActive(true);
    EXPECT_EQ(fx->particles().size(), 4u);
}

TEST_F(Particles, LeaveTheSystemsRandomDrawsAlone) {
    fx->burst = 20;
    go();
    // A burst that drew from Random would use up these two values before the checks below read
    // them.
    Random::script({0.25f, 0.75f});
    fx->play();
    fx->update(0.1f);
    EXPECT_EQ(Random::range(0.f, 1.f), 0.25f);
    EXPECT_EQ(Random::range(0.f, 1.f), 0.75f);
}
