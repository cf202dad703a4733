// Both buttons click, then switch panels.
#include "games/hair/HairMenuPanel.h"

#include "shell/AudioManager.h"
#include "shell/PanelManager.h"

void HairMenuPanel::awake() {
    homeBtn->addListener([] {
        clickSound();
        PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
    });
    startBtn->addListener([] {
        clickSound();
        PanelManager::instance->OpenPanel(PanelType::HairGamePanel);
    });
}
