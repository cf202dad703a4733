// The smoke chooser: the smokables with their locks, the unlock pop-up (400 coins or a rewarded
// video) and the get-coin pop-up (500 coins for a rewarded video).
#pragma once

#include <vector>

#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "shell/CoinPanel.h"

class SmokeItem;

// coinText, the last field of the chooser, comes from CoinPanel.
class SmokeMenuPanel : public CoinPanel {
  public:
    std::vector<SmokeItem*> smokeItems;
    SmokeItem* nowNeedItem = nullptr;
    pb::Button* homeBtn = nullptr;
    pb::Node* disLockPanel = nullptr;
    pb::Button* disLockVideoBtn = nullptr;
    pb::Button* disLockCoinBtn = nullptr;
    pb::Button* disLockExitBtn = nullptr;
    pb::Node* getCoinPanel = nullptr;
    pb::Button* coinBtn = nullptr;
    pb::Button* getCoinVideoBtn = nullptr;
    pb::Button* getCoinExitBtn = nullptr;

    using PanelBase::Init;
    void Init() override;
    void OpenDisLoackPanel(SmokeItem* locked);

    void start() override;
    void update(float dt) override;
};
