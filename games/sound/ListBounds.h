// Keeps a vertically dragged list within its range: the content follows the finger freely and
// glides back inside its bounds when let go. Optionally back at the top each time it is shown.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/ScrollContent.h"

class ListBounds : public pb::Component {
  public:
    float minY = 0;           // anchored y with the first row at the top
    float maxY = 0;           // anchored y with the last row at the bottom
    float settle = 14;        // how fast it glides back (per second)
    bool resetOnShow = true;  // a list opens at its top

    void awake() override;
    void onEnable() override;
    void update(float dt) override;

  private:
    pb::ScrollContent* scroll_ = nullptr;
};
