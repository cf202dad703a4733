// A picture in the world rather than in a UI rectangle: drawn at the node's transform with its
// own size.
#pragma once

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Value.h"

namespace pb {

class SpriteRenderer : public Component {
  public:
    Picture* sprite = nullptr;
    Color color;
    glm::vec2 size{100, 100};
};

}  // namespace pb
