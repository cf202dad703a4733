// Start-up: the main menu opens first (unfaded), then the sound switch and the coin balance come
// back from the store; the balance is written to both coin texts.
#include "shell/GameManager.h"

#include <limits>
#include <string>

#include "platform/core/Prefs.h"
#include "platform/core/SingleInstance.h"
#include "shell/CoinPanel.h"
#include "shell/MainMenuBase.h"
#include "shell/PanelManager.h"

GameManager* GameManager::instance = nullptr;

GameManager::~GameManager() { pb::releaseInstance(instance, this); }

void GameManager::awake() { pb::claimInstance(instance, this, pb::InstancePolicy::LatestWins); }

void GameManager::start() {
    PanelManager* pm = PanelManager::instance;
    if (pm) pm->OpenPanel(PanelType::MainMenuPanel);

    const bool open = pb::Prefs::get().getInt("voiceSwtich", 1) == 1;
    voiceSwtich = open;
    if (pm && pm->mainMenuPanel) pm->mainMenuPanel->VoiceSwtich(open);

    smokeCoinNum = pb::Prefs::get().getInt("smokeCoinNum", 0);
    SetSmokeCoin(0);
}

void GameManager::SetSmokeCoin(int num) {
    // Saturate rather than wrap: a wrapped balance would turn a fortune into a debt.
    long long sum = static_cast<long long>(smokeCoinNum) + num;
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
    smokeCoinNum = static_cast<int>(sum);

    pb::Prefs::get().setInt("smokeCoinNum", smokeCoinNum);
    const std::string text = std::to_string(smokeCoinNum);
    if (PanelManager* pm = PanelManager::instance) {
        for (CoinPanel* p : {pm->smokeMenuPanel, pm->smokeGamePanel})
            if (p && p->coinText) p->coinText->text = text;
    }
}

void GameManager::ChangeImgAlpha(pb::Image* img, float alpha) {
    if (img) img->color.a = alpha;
}
