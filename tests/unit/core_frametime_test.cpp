// Frame-exact time: countdowns and sums of float frame times end in the frame that reaches the
// target, whatever the rounding of the floats.
#include <gtest/gtest.h>

#include "platform/core/FrameTime.h"

using namespace pb;

namespace {

struct Case {
    float dt;
    double seconds;
    int frame;  // the frame in which the count reaches its target
};

// Float frame times above and below their decimal values (1/60 and 0.3 round up, 0.7 down).
const Case kCases[] = {
    {1.f / 60, 3.0, 180}, {1.f / 60, 0.2, 12},   {1.f / 60, 2.5, 150}, {1.f / 60, 17.0 / 6, 170},
    {1.f / 30, 1.0, 30},  {0.1f, 0.3, 3},        {0.7f, 1.4, 2},       {0.3f, 0.9, 3},
    {0.25f, 1.0, 4},      {1.f / 60, 0.01, 1},   {0.4f, 1.0, 3},       {1.f / 60, 300.0, 18000},
    {1.f / 3, 1.0, 3},    {1.f / 144, 1.0, 144}, {1.f / 24, 2.5f, 60}, {0.001f, 0.05, 50},
};

TEST(FrameTime, ACountdownExpiresInTheFrameThatBringsItToZero) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at dt " << c.dt);
        Countdown down;
        down.start(c.seconds);
        int expired = 0, expiries = 0;
        for (int f = 1; f <= c.frame + 5; ++f)
            if (down.tick(c.dt)) {
                if (!expired) expired = f;
                ++expiries;
            }
        EXPECT_EQ(expired, c.frame);
        EXPECT_EQ(expiries, 1);  // expired once, then stays at 0
        EXPECT_FALSE(down.running());
        EXPECT_EQ(down.left(), 0.f);
    }
}

TEST(FrameTime, ASumReachesItsTargetInTheSameFrame) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at dt " << c.dt);
        Stopwatch up;
        int reached = 0;
        for (int f = 1; f <= c.frame + 1 && !reached; ++f) {
            up.add(c.dt);
            if (up.reached(c.seconds)) reached = f;
        }
        EXPECT_EQ(reached, c.frame);
    }
}

TEST(FrameTime, AMirroringFieldWrittenFromOutsideIsTakenUp) {
    Countdown down;
    down.start(1);
    down.tick(0.25f);
    float field = down.left();
    EXPECT_FLOAT_EQ(field, 0.75f);
    down.follow(field);  // unchanged: the exact count goes on
    EXPECT_FALSE(down.tick(0.25f));
    field = 0.1f;  // a scenario sets the field
    down.follow(field);
    EXPECT_TRUE(down.tick(0.1f));

    Stopwatch up;
    up.add(0.5f);
    up.follow(0.f);  // reset from outside
    EXPECT_EQ(up.seconds(), 0.f);
    up.follow(2.f);
    EXPECT_TRUE(up.reached(2.0));
}

TEST(FrameTime, OddInputsNeitherOverflowNorCount) {
    EXPECT_EQ(FrameTime::seconds(std::nan("")).ticks, 0);
    FrameTime huge = FrameTime::seconds(1e300);
    EXPECT_GT(huge.ticks, std::int64_t(1) << 60);
    EXPECT_LT(FrameTime::seconds(-1e300).ticks, -(std::int64_t(1) << 60));
    EXPECT_EQ((huge + huge + huge).ticks, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(FrameTime::seconds(1.f / 60).ticks, FrameTime::kTicksPerSecond / 60);
    Countdown down;
    EXPECT_FALSE(down.tick(1));  // never started: nothing expires
    down.start(0);
    EXPECT_FALSE(down.running());
    down.start(1);
    EXPECT_TRUE(down.tick(1e30f));  // a huge frame expires it, once
}

}  // namespace
