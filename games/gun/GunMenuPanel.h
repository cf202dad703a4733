// The gun chooser: gun items, a detail area for the selected gun, return to the main menu and
// enter the gun play panel on the selected gun. The selection lives as long as the panel.
#pragma once

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/PanelBase.h"

class Gun_MenuItem;

class GunMenuPanel : public PanelBase {
  public:
    pb::Button* returnBtn = nullptr;
    pb::Button* enterBtn = nullptr;
    int levelIndex = 0;
    std::vector<Gun_MenuItem*> items;
    pb::Image* gunImg = nullptr;
    pb::Text* gunMagazine = nullptr;
    pb::Text* gunType = nullptr;
    pb::Text* gunName = nullptr;

    using PanelBase::Init;
    void Init() override;
    void itemInit(int levelNum);

    void start() override;
};
