// The Android back key (Escape on the desktop): it does what the open panel's own return button
// does, so leaving a game by the key and by the button are the same path. On a panel without one
// (the main menu) it does nothing.
#pragma once

#include "platform/core/Component.h"

class BackKey : public pb::Component {
  public:
    void update(float dt) override;
};

void registerBackKeyType();
