// A small particle effect (muzzle flash, sparks, smoke puffs), drawn in tree order.
#pragma once

#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Value.h"

namespace pb {

class ParticleEmitter : public Component {
  public:
    Picture* sprite = nullptr;  // nullptr: a soft round dot
    Color startColor;
    Color endColor{1, 1, 1, 0};
    int burst = 12;  // particles at play() (and at each pass when looping)
    float rate = 0;  // particles per second while emitting
    bool loop = false;
    float duration = 0.2f;  // emission time of one play
    float lifetime = 0.4f;
    float speed = 300;         // canvas units per second
    float speedJitter = 0.5f;  // fraction
    float angle = 90;          // degrees, 0 = +x, counter-clockwise
    float spread = 30;         // degrees either side
    float startSize = 24, endSize = 4;
    glm::vec2 gravity{0, 0};
    bool playOnAwake = false;  // plays whenever the node is shown
    int maxParticles = 500;

    void play();
    void restart();  // clears live particles, then play()
    void stop();     // no new particles; live ones fade out
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool emitting() const { return emitting_; }

    struct Particle {
        glm::vec2 pos, vel;  // local to the node
        float age, life;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // What a particle looks like now, for drawing.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update(float dt) override;

  private:
    void emit(int n);
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float emitTime_ = 0, carry_ = 0;
};

}  // namespace pb
