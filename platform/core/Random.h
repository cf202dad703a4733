// Uniform random numbers for the system's draws. Scenarios and tests can seed it and script the
// next draws; the runtime's own effects (particles) use a separate generator.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace pb {

class Random {
  public:
    // Integer in [minInclusive, maxExclusive); a scripted value is returned as it stands.
    static int range(int minInclusive, int maxExclusive);
    // Float in [min, max]; a scripted value is returned as it stands.
    static float range(float min, float max);
    static float value();  // [0, 1]

    static void seed(std::uint32_t s);             // keeps any scripted draws
    static void script(std::deque<float> values);  // next draws, in order
    static std::mt19937& effects();                // for visual effects only
};

}  // namespace pb
