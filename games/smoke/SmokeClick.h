// The click sound for buttons that the layout binds straight to a panel operation (the colour
// and shape buttons), which would otherwise be silent.
#pragma once

#include "platform/core/Component.h"

class SmokeClick : public pb::Component {
  public:
    void Click();
};
