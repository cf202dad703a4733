// Marks a pop-up (a sheet, a card, a chooser) that the back key closes before it does anything
// else, through the pop-up's own close button when it has one, so the key and the button are
// the same path; without one the pop-up is just hidden.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

class BackClose : public pb::Component {
  public:
    pb::Button* close = nullptr;

    // Closes the pop-up this sits on.
    void Close();
};

void registerBackCloseType();
