// Lays out the shown children of its node side by side, centred, so that a row of host buttons
// has no gaps where a channel hides some of them.
#pragma once

#include "platform/core/Component.h"

class ButtonRow : public pb::Component {
  public:
    float spacing = 160;  // centre to centre, canvas units

    void update(float dt) override;
};
