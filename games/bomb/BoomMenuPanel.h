// The bomb chooser: a card per bomb, each opening the game panel on its bomb, and the way back
// to the main menu.
#pragma once

#include "platform/ui/Button.h"
#include "shell/PanelBase.h"

class BoomMenuPanel : public PanelBase {
  public:
    pb::Button* homeBtn = nullptr;

    void GameStart(int levelIndex);

    void start() override;
};
