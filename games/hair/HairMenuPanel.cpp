// Both buttons click, then switch panels.
#include "games/hair/HairMenuPanel.h"

#include "shell/Choosers.h"
#include "shell/PanelManager.h"

// Wires home to the main menu and start to the clipper panel; PanelManager::instance is read at
// the tap, unchecked.
void HairMenuPanel::awake() {
    homeBtn->addListener([] {
        choosers::clickSound();
        PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
    });
    startBtn->addListener([] {
        choosers::clickSound();
        PanelManager::instance->OpenPanel(PanelType::HairGamePanel);
    });
}
