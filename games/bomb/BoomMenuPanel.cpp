// The bomb chooser's two kinds of button.
#include "games/bomb/BoomMenuPanel.h"

#include "shell/AudioManager.h"
#include "shell/PanelManager.h"

void BoomMenuPanel::start() {
    homeBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::MainMenuPanel);
    });
}

void BoomMenuPanel::GameStart(int levelIndex) {
    clickSound();
    PanelManager::get().OpenPanel(PanelType::BoomGamePanel, levelIndex);
}
