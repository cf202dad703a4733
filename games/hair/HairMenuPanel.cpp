// Both buttons click, then switch panels.
#include "games/hair/HairMenuPanel.h"

#include "shell/AudioManager.h"
#include "shell/PanelManager.h"

namespace {
void clickSound() {
    if (AudioManager::instance) AudioManager::instance->PlayVoiceByType(SE_Type::点击音效1, false);
}
}  // namespace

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
