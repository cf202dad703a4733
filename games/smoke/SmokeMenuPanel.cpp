// The smoke chooser's opening, its pop-ups and the coin spends and rewards offered on them.
#include "games/smoke/SmokeMenuPanel.h"

#include "games/smoke/SmokeItem.h"
#include "host/Constant.h"
#include "shell/Choosers.h"
#include "shell/GameManager.h"
#include "shell/Notice.h"
#include "shell/PanelManager.h"

namespace {

// Each tap on a locked item goes through OpenDisLoackPanel, which keeps that item in nowNeedItem
// and shows the unlock pop-up. The handlers added in start then act on whatever nowNeedItem holds,
// by coins at once or by video when the success callback runs. The same coin counter pays for
// unlocks and receives the get-coin reward.
constexpr int kUnlockPrice = 400;
constexpr int kVideoCoins = 500;

}  // namespace

// Lock states are reread from the store at each opening, and a pop-up left open earlier does not
// come back with the panel. The entries of smokeItems must not be null.
void SmokeMenuPanel::Init() {
    PanelBase::Init();
    for (SmokeItem* item : smokeItems) item->CheckLocked();
    disLockPanel->setActive(false);
    getCoinPanel->setActive(false);
}

void SmokeMenuPanel::OpenDisLoackPanel(SmokeItem* locked) {
    nowNeedItem = locked;
    disLockPanel->setActive(true);
}

void SmokeMenuPanel::start() {
    homeBtn->addListener([] {
        clickSound();
        PanelManager::get().OpenPanel(PanelType::MainMenuPanel);
    });
    disLockVideoBtn->addListener([this] {
        clickSound();
        // The item is the one waiting when the success arrives, not the one asked for.
        Constant::get().openVideo([this] {
            if (nowNeedItem) nowNeedItem->DisLock();
            disLockPanel->setActive(false);
        });
    });
    disLockCoinBtn->addListener([this] {
        clickSound();
        // Too few coins: nothing is spent and the card stays, but the player is told why.
        if (GameManager::get().smokeCoinNum < kUnlockPrice) return Notice::say("coins");
        if (!nowNeedItem) return;
        GameManager::get().SetSmokeCoin(-kUnlockPrice);
        nowNeedItem->DisLock();
        disLockPanel->setActive(false);
    });
    disLockExitBtn->addListener([this] {
        clickSound();
        disLockPanel->setActive(false);
    });
    coinBtn->addListener([this] {
        clickSound();
        getCoinPanel->setActive(true);
    });
    getCoinVideoBtn->addListener([this] {
        clickSound();
        Constant::get().openVideo([this] {
            GameManager::get().SetSmokeCoin(kVideoCoins);
            getCoinPanel->setActive(false);
        });
    });
    getCoinExitBtn->addListener([this] {
        clickSound();
        getCoinPanel->setActive(false);
    });
}

void SmokeMenuPanel::update(float) {}
