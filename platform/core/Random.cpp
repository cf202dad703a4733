// The system's random draws: a seeded generator, with scripted values served first.
#include "platform/core/Random.h"

namespace pb {

namespace {
std::mt19937 gSystem{12345u};
std::mt19937 gEffects{777u};
std::deque<float> gScript;

bool scripted(float& out) {
    if (gScript.empty()) return false;
    out = gScript.front();
    gScript.pop_front();
    return true;
}
}  // namespace

int Random::range(int lo, int hi) {
    float s;
    if (scripted(s)) return int(s);
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(gSystem);
}

float Random::range(float lo, float hi) {
    float s;
    if (scripted(s)) return s;
    return std::uniform_real_distribution<float>(lo, hi)(gSystem);
}

float Random::value() { return range(0.f, 1.f); }

void Random::seed(std::uint32_t s) {
    gSystem.seed(s);
    gEffects.seed(s ^ 0x9e3779b9u);  // scripted draws still come first
}

void Random::script(std::deque<float> values) { gScript = std::move(values); }

std::mt19937& Random::effects() { return gEffects; }

}  // namespace pb
