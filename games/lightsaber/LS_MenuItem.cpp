// Lightsaber chooser item: selection tint and effect, and the tap that selects it on the chooser.
#include "games/lightsaber/LS_MenuItem.h"

#include "games/lightsaber/LightSaberMenuPanel.h"
#include "shell/AudioManager.h"
#include "shell/Choosers.h"
#include "shell/PanelManager.h"

void LS_MenuItem::SelectMode() {
    choosers::tint(itemBG_Img, true);
    if (thunderEffect) thunderEffect->setActive(true);
}

void LS_MenuItem::DefaultMode() {
    choosers::tint(itemBG_Img, false);
    if (thunderEffect) thunderEffect->setActive(false);
}

void LS_MenuItem::start() {
    itemBtn->addListener([this] {
        clickSound();
        // The chooser is reached through the panel manager, not through a link of the item's own.
        auto* menu = dynamic_cast<LightSaberMenuPanel*>(PanelManager::get().lightSaberMenuPanel);
        if (menu) menu->itemInit(thisLevelNum);
    });
}
