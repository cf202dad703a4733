// Finds the user-interface element under the primary pointer: the nearest node upwards from the
// topmost hit that takes events, or the hit itself.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"

// One element under the pointer.
struct RaycastResult {
    pb::Node* node = nullptr;
};

class FindTouchUI : public pb::Component {
  public:
    std::vector<RaycastResult> list;  // the last lookup's hits, topmost first; reused

    pb::Node* ClickUI();
    RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
};
