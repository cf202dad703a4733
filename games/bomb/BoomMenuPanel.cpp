// The bomb chooser's two kinds of button.
#include "BoomMenuPanel.h"

#include "shell/AudioManager.h"
#include "shell/PanelManager.h"

namespace {
void click() { AudioManager::instance->PlayVoiceByType(SE_Type::点击音效1, false); }
}  // namespace

void BoomMenuPanel::start() {
    homeBtn->addListener([] {
        click();
        PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
    });
}

void BoomMenuPanel::GameStart(int levelIndex) {
    click();
    PanelManager::instance->OpenPanel(PanelType::BoomGamePanel, levelIndex);
}
