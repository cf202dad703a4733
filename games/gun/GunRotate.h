// Turns a gun model by dragging while enabled (rotate mode, gun shown): a drag across the screen
// turns it about its own y axis, a drag up or down about its own x axis.
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

class GunRotate : public pb::Component {
  public:
    float sensitivity = 0.1f;        // degrees of turn per screen pixel of drag
    glm::vec3 _mouseReference{0.f};  // pointer position at the previous frame, screen pixels
    glm::vec3 _mouseOffset{0.f};     // last movement: previous position minus current
    glm::vec3 _rotation{0.f};        // turn applied in the last frame, degrees about x, y, z

    void update(float dt) override;
};
