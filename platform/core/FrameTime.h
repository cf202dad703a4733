// Frame-exact time: the one way the runtime and the games count seconds from frame times.
//
// Frame times arrive as floats (1/60 s is 0.016666668f), and summing them in float or double
// drifts: a 3 s countdown fed 180 frames of 1/60 s may end a frame late, or a hold of exactly
// 2.5 s fall short of 2.5. Here every span is a whole number of ticks of 1/720 000 s, and each
// frame time and each target is rounded to the tick once, so sums are exact and comparisons need
// no epsilon. A tick divides every common frame time (1/24 to 1/240 s, 1/3 s) and every whole
// millisecond, and is some twenty times coarser than the rounding of a float frame time, so the
// rounding gives back the value meant. The rule everywhere: a frame that brings a count exactly to
// its target (a countdown exactly to 0) is the frame it expires in.
//
//     pb::Countdown fuse;                        // the bomb's timer
//     fuse.start(30);                            // seconds
//     if (fuse.tick(dt)) explode();              // true in the one frame that reaches 0
//     text = fmt::format("{:.0f}", fuse.left()); // seconds left, never below 0
//
//     pb::Stopwatch held;                        // the lie detector's pad, held down
//     held.add(dt);
//     if (held.reached(2.5f)) ...;               // at least 2.5 s summed
//
// A float field that mirrors a count (shown to the layout and to scenarios) stays the field of
// record: follow(field) takes up a value written to it from outside before the count goes on.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace pb {

// A span of frame time in whole ticks.
struct FrameTime {
    static constexpr std::int64_t kTicksPerSecond = 720000;
    std::int64_t ticks = 0;

    // Rounded to the nearest tick; NaN is 0, and spans beyond about 200 000 years saturate.
    static constexpr FrameTime seconds(double s) {
        constexpr double kMax = 4.6e18;
        if (!(s == s)) return {0};
        double u = s * double(kTicksPerSecond);
        if (u >= kMax) return {std::numeric_limits<std::int64_t>::max() / 2};
        if (u <= -kMax) return {std::numeric_limits<std::int64_t>::min() / 2};
        return {static_cast<std::int64_t>(u < 0 ? u - 0.5 : u + 0.5)};
    }
    constexpr double toSeconds() const { return double(ticks) / double(kTicksPerSecond); }

    // Saturating, so that absurd frame times (a scenario's `dt 1e30`) cannot overflow a sum.
    constexpr FrameTime operator+(FrameTime o) const {
        std::int64_t r = 0;
        if (__builtin_add_overflow(ticks, o.ticks, &r))
            r = o.ticks > 0 ? std::numeric_limits<std::int64_t>::max()
                            : std::numeric_limits<std::int64_t>::min();
        return {r};
    }
    constexpr FrameTime operator-(FrameTime o) const {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(ticks, o.ticks, &r))
            r = o.ticks < 0 ? std::numeric_limits<std::int64_t>::max()
                            : std::numeric_limits<std::int64_t>::min();
        return {r};
    }
    constexpr FrameTime& operator+=(FrameTime o) { return *this = *this + o; }
    constexpr FrameTime& operator-=(FrameTime o) { return *this = *this - o; }
    constexpr auto operator<=>(const FrameTime&) const = default;
};

// Counts a span down to 0 from frame times.
class Countdown {
  public:
    void start(double seconds) { left_ = FrameTime::seconds(seconds); }
    void stop() { left_ = {}; }
    bool running() const { return left_.ticks > 0; }
    // Seconds left, 0 once expired.
    float left() const { return left_.ticks > 0 ? float(left_.toSeconds()) : 0.f; }

    // Takes dt off; true in the frame that brings the count to 0 or below (only that frame).
    bool tick(float dt) {
        if (left_.ticks <= 0) return false;
        left_ -= FrameTime::seconds(dt);
        return left_.ticks <= 0;
    }

    // Takes up a value written to the mirroring field from outside (a layout, a scenario).
    void follow(float field) {
        if (field != left()) start(field);
    }

  private:
    FrameTime left_;
};

// Sums frame times up from 0.
class Stopwatch {
  public:
    void reset() { elapsed_ = {}; }
    void add(float dt) { elapsed_ += FrameTime::seconds(dt); }
    float seconds() const { return float(elapsed_.toSeconds()); }
    FrameTime elapsed() const { return elapsed_; }
    bool reached(double seconds) const { return elapsed_ >= FrameTime::seconds(seconds); }

    // Takes up a value written to the mirroring field from outside (a layout, a scenario).
    void follow(float field) {
        if (field != seconds()) elapsed_ = FrameTime::seconds(field);
    }

  private:
    FrameTime elapsed_;
};

}  // namespace pb
