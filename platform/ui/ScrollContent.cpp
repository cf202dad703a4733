// ScrollContent: moves its node with the finger along the allowed axes.
#include "platform/ui/ScrollContent.h"

#include "platform/core/Node.h"

namespace pb {

void ScrollContent::dragBy(glm::vec2 delta) {
    Node* n = node();
    if (!n) return;
    glm::vec3 p = n->localPosition();
    if (horizontal) p.x += delta.x;
    if (vertical) p.y += delta.y;
    n->setLocalPosition(p);
}

}  // namespace pb
