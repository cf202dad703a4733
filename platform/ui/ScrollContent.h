// Horizontally draggable content: while the pointer that went down on it (or on a child) is held,
// the content node's local x follows the finger.
#pragma once

#include "platform/core/Component.h"

namespace pb {

class ScrollContent : public Component {
  public:
    bool horizontal = true;
    bool vertical = false;
    bool dragging = false;  // a pointer that went down on it is held
    // Moves the content; the delta is in the units of the content's parent (its local position).
    void dragBy(glm::vec2 delta);
};

}  // namespace pb
