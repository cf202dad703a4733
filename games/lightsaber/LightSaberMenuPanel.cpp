// The lightsaber chooser's selection and its two buttons.
#include "games/lightsaber/LightSaberMenuPanel.h"

#include "games/lightsaber/LS_MenuItem.h"
#include "platform/ui/Texts.h"
#include "shell/AudioManager.h"
#include "shell/Choosers.h"
#include "shell/GeneralFormat.h"
#include "shell/PanelManager.h"

namespace {
const pb::CodeText kPlace{"场地：{}"};
const pb::CodeText kWeight{"重量：{}kg"};
}  // namespace

void LightSaberMenuPanel::start() {
    returnBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::MainMenuPanel);
    });
    enterBtn->addListener([this] {
        clickSound();
        // levelIndex is read when the button is pressed, not when the listener is added, so the
        // saber selected last is the one opened.
        PanelManager::get().OpenPanel(PanelType::LightSaberGamePanel, levelIndex);
    });
}

void LightSaberMenuPanel::Init() {
    PanelBase::Init();
    // Selecting the kept levelIndex again brings the detail area back in step with it each time
    // the panel is set up.
    itemInit(levelIndex);
}

void LightSaberMenuPanel::itemInit(int levelNum) {
    choosers::selectItem(items, levelNum, [this](LS_MenuItem& item) {
        saberImg->sprite = item.saberImg;
        saberName->text = item.saberName;
        saberPlace->text = kPlace(item.saberPlace);
        saberWeight->text = kWeight(generalFormat(item.saberWeight));
    });
    // The number is stored without a range check here; LightSaberGamePanel::ShowSaber does that
    // check.
    levelIndex = levelNum;
}
