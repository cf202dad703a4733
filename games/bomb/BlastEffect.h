// The explosion's own punch, on the explosion node: a white flash that fades and a shake of the
// node that dies away, both restarting each time the node is shown, a shorter jolt of the whole
// picture behind it (the background and the bomb), and a hint to tap once the frame animation
// on the same node has played.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

class BlastEffect : public pb::Component {
  public:
    pb::Image* flash = nullptr;  // full-screen white, faded out over flashTime
    float flashTime = 0.35f;
    float shakeTime = 0.8f;
    float shakeAmplitude = 40.f;     // canvas units at the start of the shake
    pb::Node* tapHint = nullptr;     // shown once the explosion has played
    std::vector<pb::Node*> picture;  // shaken too, for pictureShakeTime
    float pictureShakeTime = 0.5f;
    float pictureAmplitude = 24.f;  // canvas units at the start

    void onEnable() override;
    void onDisable() override;
    void update(float dt) override;

  private:
    void apply();

    float time_ = 0;
    glm::vec2 rest_{0, 0};
    bool shaking_ = false;
    std::vector<glm::vec2> pictureRest_;  // where the picture's nodes stand when still
    bool pictureShaking_ = false;
    void settlePicture();
};
