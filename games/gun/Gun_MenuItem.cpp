// Gun chooser item: selection tint and the tap that selects it on the chooser.
#include "games/gun/Gun_MenuItem.h"

#include "games/gun/GunMenuPanel.h"
#include "shell/AudioManager.h"
#include "shell/Choosers.h"
#include "shell/PanelManager.h"

void Gun_MenuItem::SelectMode() { choosers::tint(itemBG_Img, true); }

void Gun_MenuItem::DefaultMode() { choosers::tint(itemBG_Img, false); }

void Gun_MenuItem::start() {
    itemBtn->addListener([this] {
        clickSound();
        // The chooser is reached through the panel manager, not through a link of the item's own.
        auto* menu = dynamic_cast<GunMenuPanel*>(PanelManager::get().gunMenuPanel);
        menu->itemInit(thisLevelNum);
    });
}
