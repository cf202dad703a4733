// A clickable control: a press and a release on the same node run the click handlers. The node's
// Image is tinted, and the button drawn a little smaller, while pressed.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Value.h"

namespace pb {

class Button : public Component {
  public:
    bool interactable = true;
    Color pressedTint{0.85f, 0.85f, 0.85f, 1};
    float pressedScale = 0.95f;     // drawn this much smaller while held (1: not at all)
    std::vector<Callback> onClick;  // from code and from the layout

    void addListener(Callback f) { onClick.push_back(std::move(f)); }
    void removeAllListeners() { onClick.clear(); }
    void click();          // runs the handlers (when interactable)
    bool pressed = false;  // held by the pointer right now
};

}  // namespace pb
