// The chooser's two ways out: a level into the play panel, home to the main menu.
#include "games/screen/ScreenMenuPanel.h"

#include "shell/AudioManager.h"
#include "shell/PanelManager.h"

void ScreenMenuPanel::awake() {
    if (homeBtn)
        homeBtn->addListener([] {
            clickSound();
            PanelManager::get().OpenPanel(PanelType::MainMenuPanel);
        });
}

void ScreenMenuPanel::GameStart(int levelIndex) {
    clickSound();
    PanelManager::get().OpenPanel(PanelType::ScreenGamePanel, levelIndex);
}
