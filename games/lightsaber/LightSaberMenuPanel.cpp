// The lightsaber chooser's selection and its two buttons.
#include "games/lightsaber/LightSaberMenuPanel.h"

#include "games/lightsaber/LS_MenuItem.h"
#include "shell/AudioManager.h"
#include "shell/Choosers.h"
#include "shell/GeneralFormat.h"
#include "shell/PanelManager.h"

void LightSaberMenuPanel::start() {
    returnBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::MainMenuPanel);
    });
    enterBtn->addListener([this] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::LightSaberGamePanel, levelIndex);
    });
}

void LightSaberMenuPanel::Init() {
    PanelBase::Init();
    itemInit(levelIndex);
}

void LightSaberMenuPanel::itemInit(int levelNum) {
    choosers::selectItem(items, levelNum, [this](LS_MenuItem& item) {
        saberImg->sprite = item.saberImg;
        saberName->text = item.saberName;
        saberPlace->text = "场地：" + item.saberPlace;
        saberWeight->text = "重量：" + generalFormat(item.saberWeight) + "kg";
    });
    levelIndex = levelNum;
}
