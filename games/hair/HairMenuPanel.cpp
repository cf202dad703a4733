// Both buttons click, then switch panels.
#include "games/hair/HairMenuPanel.h"

#include "shell/Choosers.h"
#include "shell/PanelManager.h"

void HairMenuPanel::awake() {
    homeBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::MainMenuPanel);
    });
    startBtn->addListener([] {
        clickSound();
        // HairGamePanel's Init sets its switch to off, so nothing about the clipper's state is
        // passed along here.
        PanelManager::get().OpenPanel(PanelType::HairGamePanel);
    });
}
