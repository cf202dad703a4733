// Entries call JumpGame with their sound's index; the home button goes back to the main menu.
#include "games/sound/VoiceMenuPanel.h"

#include "shell/Choosers.h"
#include "shell/PanelManager.h"

void VoiceMenuPanel::awake() {
    if (homeBtn)
        homeBtn->addListener([] {
            clickSound();
            PanelManager::get().OpenPanel(PanelType::MainMenuPanel);
        });
}

void VoiceMenuPanel::JumpGame(int index) {
    clickSound();
    PanelManager::get().OpenPanel(PanelType::VoiceGamePanel, index);
}
