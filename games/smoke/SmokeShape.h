// A smoke shape's own animation: each time its node is shown it starts opaque, rises, drifts,
// grows and fades, then hides its node and puts itself back where it started. With rise, drift
// and wobble at 0 it never moves its node (the panel moves the mushroom itself).
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

class SmokeShape : public pb::Component {
  public:
    float lifeTime = 2.2f;    // seconds from shown to hidden
    float rise = 260;         // canvas units up over the life
    float drift = 0;          // canvas units sideways over the life
    float wobble = 0;         // sideways sway, canvas units either side
    float wobbleRate = 1.5f;  // sways per second
    float startScale = 0.6f;
    float endScale = 1.3f;
    float flutter = 0;       // width beat (wings), 0 to 1
    float flutterRate = 4;   // beats per second
    float spin = 0;          // degrees turned over the life
    float fadeFrom = 0.35f;  // fraction of the life at which the fade begins

    pb::Image* image = nullptr;  // the image on this node, taken when created
    float timeIndex = 0;

    void awake() override;
    void onEnable() override;
    void update(float dt) override;

  private:
    bool moves() const { return rise != 0 || drift != 0 || wobble != 0; }
    void apply(float t);
    glm::vec3 home_{0.f};
    bool homeKnown_ = false;
};
