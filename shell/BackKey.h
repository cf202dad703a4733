// The Android back key (Escape on the desktop), as phones have it: it first closes the open
// pop-up of the panel shown (a sheet or card marked with BackClose), then does what the panel's
// own return button does, so leaving a game by the key and by the button are the same path. On
// the main menu, which has no return button, a first press shows a notice and a second within a
// moment quits.
#pragma once

#include <string>

#include "platform/core/Component.h"

class BackKey : public pb::Component {
  public:
    std::string exitMessage = "exit";  // the notice's message for the first press
    float exitWindow = 2;              // seconds in which the second press quits

    void update(float dt) override;

  private:
    float exitLeft_ = 0;
};

void registerBackKeyType();
