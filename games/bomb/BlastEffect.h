// The explosion's own punch, on the explosion node: a white flash that fades and a shake of the
// node that dies away, both restarting each time the node is shown, and a hint to tap once the
// frame animation on the same node has played.
#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

class BlastEffect : public pb::Component {
  public:
    pb::Image* flash = nullptr;  // full-screen white, faded out over flashTime
    float flashTime = 0.35f;
    float shakeTime = 0.8f;
    float shakeAmplitude = 40.f;  // canvas units at the start of the shake
    pb::Node* tapHint = nullptr;  // shown once the explosion has played

    void onEnable() override;
    void onDisable() override;
    void update(float dt) override;

  private:
    void apply();

    float time_ = 0;
    glm::vec2 rest_{0, 0};
    bool shaking_ = false;
};
