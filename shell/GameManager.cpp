// Start-up: the main menu opens first (unfaded), then the sound switch and the coin balance come
// back from the store; the balance is written to both coin texts.
#include "shell/GameManager.h"

#include <limits>
#include <string>

#include "platform/core/Prefs.h"
#include "platform/core/SingleInstance.h"
#include "shell/AudioManager.h"
#include "shell/CoinPanel.h"
#include "shell/MainMenuBase.h"
#include "shell/PanelManager.h"

GameManager* GameManager::instance = nullptr;

namespace {
GameManager& standIn() {
    static auto* none =
        new GameManager;  // never destroyed, as a component may not outlive the engine
    return *none;
}
}  // namespace

GameManager& GameManager::get() {
    if (instance) return *instance;
    GameManager& none = standIn();
    none.voiceSwtich = true;
    none.shakeSwtich = true;
    none.canvasT = nullptr;
    none.smokeCoinNum = 0;
    return none;
}

GameManager::~GameManager() { pb::releaseInstance(instance, this); }

void GameManager::awake() {
    pb::claimInstance(instance, this, pb::InstancePolicy::LatestWins);
    AudioManager::soundSwitch = [] { return GameManager::get().voiceSwtich; };
}

void GameManager::start() {
    PanelManager& pm = PanelManager::get();
    pm.OpenPanel(PanelType::MainMenuPanel);

    const bool open = pb::Prefs::get().getInt("voiceSwtich", 1) == 1;
    voiceSwtich = open;
    if (pm.mainMenuPanel) pm.mainMenuPanel->VoiceSwtich(open);

    smokeCoinNum = pb::Prefs::get().getInt("smokeCoinNum", 0);
    SetSmokeCoin(0);
}

void GameManager::SetSmokeCoin(int num) {
    if (this == &standIn()) return;
    // Saturate rather than wrap: a wrapped balance would turn a fortune into a debt.
    long long sum = static_cast<long long>(smokeCoinNum) + num;
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
    smokeCoinNum = static_cast<int>(sum);

    pb::Prefs::get().setInt("smokeCoinNum", smokeCoinNum);
    const std::string text = std::to_string(smokeCoinNum);
    const PanelManager& pm = PanelManager::get();
    for (CoinPanel* p : {pm.smokeMenuPanel, pm.smokeGamePanel})
        if (p && p->coinText) p->coinText->text = text;
}

void GameManager::ChangeImgAlpha(pb::Image* img, float alpha) {
    if (img) img->color.a = alpha;
}
