// ParticleEmitter: CPU particles emitted in a burst and at a rate, moving under gravity and
// fading from the start to the end colour and size. Draws come from the effects generator, so the
// system's scripted random numbers are never consumed by an effect.
#include "platform/anim/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/core/Random.h"

namespace pb {

namespace {
float uniform(float lo, float hi) {
    if (!(hi > lo)) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(Random::effects());
}
constexpr float kDegToRad = 3.14159265358979f / 180.f;
}  // namespace

void ParticleEmitter::play() {
    emitting_ = true;
    emitTime_ = 0;
    carry_ = 0;
    emit(burst);
}

void ParticleEmitter::restart() {
    particles_.clear();
    play();
}

void ParticleEmitter::stop() { emitting_ = false; }

void ParticleEmitter::awake() {}

void ParticleEmitter::onEnable() {
    if (playOnAwake) play();
}

void ParticleEmitter::onDisable() {
    // A hidden effect must not reappear frozen mid-flight when its node is shown again.
    emitting_ = false;
    particles_.clear();
}

void ParticleEmitter::emit(int n) {
    n = std::min(n, maxParticles - int(particles_.size()));
    for (int i = 0; i < n; ++i) {
        float a = (angle + uniform(-spread, spread)) * kDegToRad;
        float s = speed * (1 + uniform(-speedJitter, speedJitter));
        particles_.push_back({{0, 0}, {std::cos(a) * s, std::sin(a) * s}, 0, lifetime});
    }
}

void ParticleEmitter::update(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        p.vel += gravity * dt;
        p.pos += p.vel * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (!emitting_) return;
    emitTime_ += dt;
    if (rate > 0) {
        carry_ += rate * dt;
        int n = int(carry_);
        carry_ -= float(n);
        emit(n);
    }
    if (emitTime_ >= duration) {
        if (loop && duration > 0) {
            emitTime_ = std::fmod(emitTime_, duration);
            emit(burst);
        } else {
            emitting_ = false;
        }
    }
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    float k = p.life > 0 ? std::clamp(p.age / p.life, 0.f, 1.f) : 1.f;
    return startSize + (endSize - startSize) * k;
}

Color ParticleEmitter::colorOf(const Particle& p) const {
    float k = p.life > 0 ? std::clamp(p.age / p.life, 0.f, 1.f) : 1.f;
    return {startColor.r + (endColor.r - startColor.r) * k,
            startColor.g + (endColor.g - startColor.g) * k,
            startColor.b + (endColor.b - startColor.b) * k,
            startColor.a + (endColor.a - startColor.a) * k};
}

}  // namespace pb
