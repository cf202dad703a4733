// The gun chooser's selection and its two buttons.
#include "games/gun/GunMenuPanel.h"

#include "games/gun/Gun_MenuItem.h"
#include "platform/ui/Texts.h"
#include "shell/AudioManager.h"
#include "shell/Choosers.h"
#include "shell/GeneralFormat.h"
#include "shell/PanelManager.h"

namespace {
const pb::CodeText kType{"类型：{}"};
const pb::CodeText kMagazine{"弹匣：{}"};
}  // namespace

void GunMenuPanel::start() {
    returnBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::MainMenuPanel);
    });
    enterBtn->addListener([this] {
        clickSound();
        // levelIndex is read when the button is tapped, not when the listener is added, so the
        // play panel is given the latest selection.
        PanelManager::get().OpenPanel(PanelType::GunGamePanel, levelIndex);
    });
}

void GunMenuPanel::Init() {
    PanelBase::Init();
    // Selecting the kept number again refills the detail area from its item.
    itemInit(levelIndex);
}

void GunMenuPanel::itemInit(int levelNum) {
    choosers::selectItem(items, levelNum, [this](Gun_MenuItem& item) {
        gunImg->sprite = item.gunImg;
        gunName->text = item.gunName;
        gunType->text = kType(item.gunType);
        // The magazine size is a float, so it becomes text before it fills the placeholder.
        gunMagazine->text = kMagazine(generalFormat(item.gunMagazine));
    });
    // Kept for the enter button and the next Init.
    levelIndex = levelNum;
}
