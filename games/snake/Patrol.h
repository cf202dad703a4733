// Moves a node around a closed route of points, one segment per moveTime seconds, and turns the
// snake to face each new segment. Starts over from the first point every time it is shown, so
// the panels only show and hide the snake.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"

class Patrol : public pb::Component {
  public:
    pb::Node* target = nullptr;          // the node that moves
    std::vector<glm::vec3> patrolRoute;  // closed: the last point leads back to the first
    int moveIndex = 0;                   // the point being headed for
    float moveTime = 1.f;                // seconds per segment
    float timeIndex = 0;                 // seconds left on the current segment
    float rotateSpeed = 0.3f;            // seconds per turn at a corner

    // Heading in degrees for travel from pos1 to pos2, in [180, 540): +x gives 180, +y 270.
    float getAngle(glm::vec3 pos1, glm::vec3 pos2);

    void onEnable() override;
    void update(float dt) override;

  private:
    int lastIndex() const { return int(patrolRoute.size()) - 1; }
    // Start point of the segment that ends at point `end` (the closing one for 0).
    int segmentStart(int end) const { return end == 0 ? lastIndex() : end - 1; }
};
