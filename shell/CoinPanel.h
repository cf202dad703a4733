// A panel that shows the smoking simulator's coin balance; the game manager writes the balance
// into its coin text whenever it changes.
#pragma once

#include "platform/ui/Text.h"
#include "shell/PanelBase.h"

class CoinPanel : public PanelBase {
  public:
    pb::Text* coinText = nullptr;
};
