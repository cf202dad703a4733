// Smoothing and event detection over the motion readings. Gravity is followed by a slow
// low-pass, so a phone held tilted or lying flat shakes the same as one held upright.
#include "platform/core/Motion.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace pb {

namespace {

// The share of the way to a new value that smoothing with time constant tau moves in dt.
float follow(float dt, float tau) { return dt <= 0 ? 0.f : 1.f - std::exp(-dt / tau); }

// False for a reading with a NaN or infinite part; otherwise cuts it to the largest reading.
bool sane(glm::vec3& v) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(v[i])) return false;
        v[i] = std::clamp(v[i], -Motion::kMaxReading, Motion::kMaxReading);
    }
    return true;
}

}  // namespace

void Motion::setAvailable(bool on) {
    if (on == available_) return;
    *this = Motion{};
    available_ = on;
}

void Motion::setAccel(glm::vec3 a) {
    if (!available_ || !sane(a)) return;
    accel_ = a;
    pending_.push_back(a);
}

void Motion::setGyro(glm::vec3 g) {
    if (available_ && sane(g)) gyro_ = g;
}

void Motion::setRest() {
    setAvailable(true);
    setAccel({0, 9.81f, 0});
    setGyro({0, 0, 0});
}

void Motion::step(double now, float dt) {
    jolt_ = shake_ = false;
    if (!available_) return;
    // A still sensor sends nothing new: the last reading holds for this frame.
    if (pending_.empty()) pending_.push_back(accel_);
    const float share = dt / float(pending_.size());
    for (glm::vec3 a : pending_) look(now, a, share);
    pending_.clear();
    speed_ += (glm::length(gyro_) - speed_) * follow(dt, kSpeedSmoothing);
}

void Motion::look(double now, glm::vec3 a, float dt) {
    if (!haveGravity_) {
        gravity_ = a;
        haveGravity_ = true;
    }

    // Jolt: any reading of the last kJoltWindow seconds differs by more than kJoltChange.
    while (!recent_.empty() && recent_.front().time < now - kJoltWindow - 1e-9) recent_.pop_front();
    bool change = false;
    for (const Sample& s : recent_)
        if (glm::length(a - s.a) > kJoltChange) change = true;
    recent_.push_back({now, a});
    if (change && now - lastJolt_ >= kJoltGap - 1e-9) {
        jolt_ = true;
        lastJolt_ = now;
    }

    // Shake: swings of the acceleration beyond gravity, back and forth along one axis.
    const glm::vec3 lin = a - gravity_;
    gravity_ += (a - gravity_) * follow(dt, kGravitySmoothing);
    if (!swings_.empty() && now - swings_.back() > kSwingGap + 1e-9) swings_.clear();
    while (!swings_.empty() && swings_.front() < now - kShakeWindow - 1e-9) swings_.pop_front();
    if (swings_.empty()) swingSide_ = 0;
    const float size = glm::length(lin);
    if (swingSide_ == 0) {
        if (size > kShakeLevel) {
            swingAxis_ = lin / size;
            swingSide_ = 1;
            swings_.push_back(now);
        }
    } else if (glm::dot(lin, swingAxis_) * float(swingSide_) < -kShakeLevel) {
        swingSide_ = -swingSide_;
        swings_.push_back(now);
    }
    if (int(swings_.size()) >= kShakeSwings) {
        swings_.clear();
        swingSide_ = 0;
        if (now - lastShake_ >= kShakeGap - 1e-9) {
            shake_ = true;
            lastShake_ = now;
        }
    }
}

}  // namespace pb
