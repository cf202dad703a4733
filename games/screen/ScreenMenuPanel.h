// The broken-screen chooser: its level entries (buttons bound in the layout to GameStart with
// their level index) open the play panel on that level; the home button leads to the main menu.
#pragma once

#include "platform/ui/Button.h"
#include "shell/PanelBase.h"

class ScreenMenuPanel : public PanelBase {
  public:
    pb::Button* homeBtn = nullptr;

    void GameStart(int levelIndex);

    void awake() override;
};
