// The gun chooser's selection and its two buttons.
#include "GunMenuPanel.h"

#include "GeneralFormat.h"
#include "Gun_MenuItem.h"
#include "shell/AudioManager.h"
#include "shell/PanelManager.h"

void GunMenuPanel::start() {
    returnBtn->addListener([] {
        AudioManager::instance->PlayVoiceByType(SE_Type::点击音效1, false);
        PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
    });
    enterBtn->addListener([this] {
        AudioManager::instance->PlayVoiceByType(SE_Type::点击音效1, false);
        PanelManager::instance->OpenPanel(PanelType::GunGamePanel, levelIndex);
    });
}

void GunMenuPanel::Init() {
    PanelBase::Init();
    itemInit(levelIndex);
}

void GunMenuPanel::itemInit(int levelNum) {
    for (Gun_MenuItem* item : items) {
        if (item->thisLevelNum == levelNum) {
            item->SelectMode();
            gunImg->sprite = item->gunImg;
            gunName->text = item->gunName;
            gunType->text = "类型：" + item->gunType;
            gunMagazine->text = "弹匣：" + generalFormat(item->gunMagazine);
        } else {
            item->DefaultMode();
        }
    }
    levelIndex = levelNum;
}
