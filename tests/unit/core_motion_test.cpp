// Motion signals from sensor readings: which movements are jolts and shakes and which are not,
// the smoothed angular speed, and a device without sensors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/Motion.h"

using namespace pb;

namespace {

constexpr float kDt = 1.f / 60;
const glm::vec3 kRest{0, 9.81f, 0};

// Runs `frames` frames at 60 per second from rest; reading(i) gives the accelerometer of frame i.
struct Counts {
    int jolts = 0, shakes = 0;
    int firstShake = -1;
};
Counts run(int frames, const std::function<glm::vec3(int)>& reading) {
    Motion m;
    m.setRest();
    Counts c;
    for (int i = 0; i < frames; ++i) {
        m.setAccel(reading(i));
        m.step(i * double(kDt), kDt);
        c.jolts += m.jolted();
        if (m.shaken() && c.shakes++ == 0) c.firstShake = i;
    }
    return c;
}

struct Case {
    std::string what;
    std::function<glm::vec3(int)> reading;
    int jolts, shakes;
};

const Case kCases[] = {
    {"still", [](int) { return kRest; }, 0, 0},
    {"a knock of 25 for two frames: one jolt, its rebound none, no shake",
     [](int i) { return i >= 10 && i < 12 ? kRest + glm::vec3(25, 0, 0) : kRest; }, 1, 0},
    {"a knock of 15: below a jolt",
     [](int i) { return i >= 10 && i < 12 ? kRest + glm::vec3(15, 0, 0) : kRest; }, 0, 0},
    {"25 more, reached over 0.3 s: a tilt, not a jolt",
     [](int i) { return kRest + glm::vec3(25.f * std::min(i, 18) / 18.f, 0, 0); }, 0, 0},
    {"laid flat at once: 13.9 of change, no jolt",
     [](int i) { return i < 10 ? kRest : glm::vec3(0, 0, 9.81f); }, 0, 0},
    {"the standard shake: 0.5 s of +-30 along x, the sign changing every 3 frames",
     [](int i) { return i < 30 ? kRest + glm::vec3((i / 3) % 2 ? -30 : 30, 0, 0) : kRest; }, 3, 1},
    {"a shake along z while lying flat",
     [](int i) {
         return glm::vec3(0, 0, 9.81f) + glm::vec3(0, 0, i < 30 ? ((i / 4) % 2 ? -25 : 25) : 0);
     },
     -1, 1},
    {"two knocks the same way, 0.5 s apart: jolts, no shake",
     [](int i) { return (i % 30) < 2 ? kRest + glm::vec3(30, 0, 0) : kRest; }, -1, 0},
    {"a knock half a second after a shake is no second shake",
     [](int i) {
         if (i < 30) return kRest + glm::vec3((i / 3) % 2 ? -30 : 30, 0, 0);
         return i >= 60 && i < 62 ? kRest + glm::vec3(30, 0, 0) : kRest;
     },
     -1, 1},
    {"shaking slowly, a swing every half second: no shake",
     [](int i) { return kRest + glm::vec3((i / 30) % 2 ? -30 : 30, 0, 0); }, -1, 0},
    {"shaking for 3 s: one shake a second at most",
     [](int i) { return kRest + glm::vec3((i / 3) % 2 ? -30 : 30, 0, 0); }, -1, 3},
};

}  // namespace

TEST(Motion, JoltsAndShakesComeFromTheRightMovements) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Counts n = run(180, c.reading);
        if (c.jolts >= 0) {
            EXPECT_EQ(n.jolts, c.jolts);
        }
        EXPECT_EQ(n.shakes, c.shakes);
    }
}

TEST(Motion, TheStandardShakeIsRecognisedWithinAFifthOfASecond) {
    Counts n = run(
        40, [](int i) { return i < 30 ? kRest + glm::vec3((i / 3) % 2 ? -30 : 30, 0, 0) : kRest; });
    EXPECT_GE(n.firstShake, 0);
    EXPECT_LE(n.firstShake, 12);
}

// A knock that comes and goes between two frames is still felt: every reading is looked at.
TEST(Motion, AKnockBetweenFramesIsAJolt) {
    Motion m;
    m.setRest();
    m.step(0, kDt);
    m.setAccel(kRest + glm::vec3(0, 0, 30));
    m.setAccel(kRest);
    m.step(kDt, kDt);
    EXPECT_TRUE(m.jolted());
    m.step(2 * kDt, kDt);
    EXPECT_FALSE(m.jolted());
}

TEST(Motion, AngularSpeedFollowsTheGyroscopeSmoothly) {
    Motion m;
    m.setRest();
    m.setGyro({0, 0, 4});
    float previous = 0;
    for (int i = 0; i < 3; ++i) {
        m.step(i * double(kDt), kDt);
        EXPECT_GT(m.angularSpeed(), previous);
        EXPECT_LT(m.angularSpeed(), 3.f);  // not at once
        previous = m.angularSpeed();
    }
    for (int i = 3; i < 30; ++i) m.step(i * double(kDt), kDt);
    EXPECT_NEAR(m.angularSpeed(), 4.f, 1e-3f);
    m.setGyro({1.2f, -1.6f, 0});  // the speed is the length, whatever the axis
    for (int i = 30; i < 60; ++i) m.step(i * double(kDt), kDt);
    EXPECT_NEAR(m.angularSpeed(), 2.f, 1e-3f);
}

// A page without a reading passes NaN; a glitching sensor, anything. Neither may leave the
// signals stuck: NaN is dropped, a huge reading cut, and the speed settles back to the truth.
TEST(Motion, BadReadingsLeaveNoTrace) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Motion m;
    m.setRest();
    m.setGyro({0, 0, 2});
    m.setGyro({nan, 0, 0});
    m.setAccel({nan, 9.81f, 0});
    m.setAccel({0, inf, 0});
    for (int i = 0; i < 30; ++i) m.step(i * double(kDt), kDt);
    EXPECT_NEAR(m.angularSpeed(), 2.f, 1e-3f);
    EXPECT_EQ(m.accel(), kRest);
    m.setGyro({1e30f, 1e30f, 1e30f});
    m.step(1, kDt);
    EXPECT_TRUE(std::isfinite(m.angularSpeed()));
    m.setGyro({0, 0, 0});
    for (int i = 0; i < 120; ++i) m.step(1 + (i + 1) * double(kDt), kDt);
    EXPECT_NEAR(m.angularSpeed(), 0.f, 1e-3f);
}

TEST(Motion, WithoutSensorsEverySignalIsQuiet) {
    Motion m;
    EXPECT_FALSE(m.available());
    m.setAccel({60, 0, 0});
    m.setGyro({0, 0, 9});
    for (int i = 0; i < 30; ++i) {
        m.setAccel({(i / 3) % 2 ? -30.f : 30.f, 9.81f, 0});
        m.step(i * double(kDt), kDt);
        EXPECT_FALSE(m.jolted());
        EXPECT_FALSE(m.shaken());
    }
    EXPECT_EQ(m.angularSpeed(), 0.f);

    // Sensors that go away take their state with them.
    m.setRest();
    m.setGyro({0, 0, 5});
    m.step(1, kDt);
    EXPECT_GT(m.angularSpeed(), 0.f);
    m.setAvailable(false);
    EXPECT_EQ(m.angularSpeed(), 0.f);
    EXPECT_EQ(m.accel(), glm::vec3(0));
}
