// Base of every panel: which panel it is, and the two set-up entry points the panel manager calls
// each time it opens the panel. Both defaults just show the panel's node.
#pragma once

#include "platform/core/Component.h"
#include "shell/PanelType.h"

class PanelBase : public pb::Component {
  public:
    PanelType thisType = PanelType::无;

    virtual void Init();
    // Panels opened with an index (a level, an item, a sound) override this one.
    virtual void Init(int index);
};
