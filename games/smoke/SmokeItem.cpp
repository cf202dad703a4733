// The chooser item's lock and its tap.
#include "games/smoke/SmokeItem.h"

#include "games/smoke/SmokeMenuPanel.h"
#include "platform/core/Prefs.h"
#include "shell/Choosers.h"
#include "shell/PanelManager.h"

void SmokeItem::CheckLocked() {
    const bool free = levelIndex >= 0 && levelIndex <= 3;
    isLocked = !free && pb::Prefs::get().getInt(key(), 0) != 1;
    lockImg->setActive(isLocked);
}

void SmokeItem::DisLock() {
    isLocked = false;
    lockImg->setActive(false);
    pb::Prefs::get().setInt(key(), 1);
}

void SmokeItem::start() {
    thisBtn = getComponent<pb::Button>();
    if (!thisBtn) return;
    thisBtn->addListener([this] {
        clickSound();
        PanelManager& pm = PanelManager::get();
        if (isLocked) {
            // The chooser is reached through the panel manager, not through a link of the item.
            if (auto* menu = dynamic_cast<SmokeMenuPanel*>(pm.smokeMenuPanel))
                menu->OpenDisLoackPanel(this);
        } else {
            pm.OpenPanel(PanelType::SmokeGamePanel, levelIndex);
        }
    });
}
