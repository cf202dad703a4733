// A horizontal slider from 0 to 1: pressing or dragging on its rectangle sets the value.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace pb {

class Slider : public Component {
  public:
    float value = 0;
    bool interactable = true;
    Node* handle = nullptr;  // moved along the rectangle, when set
    Node* fill = nullptr;    // its Image fill amount follows the value, when set
    std::vector<std::function<void(float)>> onValueChanged;

    void setValue(float v);  // clamped to [0, 1]; runs the handlers when it changes
    void setFromScreen(glm::vec2 screen);
    void update(float dt) override;  // keeps handle and fill in place
};

}  // namespace pb
