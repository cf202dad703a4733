// Press and release handlers bound in the layout (a hold-to-scan pad, a trigger).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Value.h"

namespace pb {

class EventTrigger : public Component {
  public:
    std::vector<Callback> onPress;    // pointer went down on this node (or a child)
    std::vector<Callback> onRelease;  // that pointer went up, wherever it is
    float pressedScale = 1.f;         // drawn this much smaller while held (a pad gives way)
    bool pressed = false;             // held by the pointer right now
};

}  // namespace pb
