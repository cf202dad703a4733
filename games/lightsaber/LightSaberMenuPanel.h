// The lightsaber chooser: saber items, a detail area for the selected saber (picture, name, place
// and weight), return to the main menu and enter the play panel on the selected saber. The
// selection lives as long as the panel.
#pragma once

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/PanelBase.h"

class LS_MenuItem;

class LightSaberMenuPanel : public PanelBase {
  public:
    pb::Button* returnBtn = nullptr;
    pb::Button* enterBtn = nullptr;
    int levelIndex = 0;
    std::vector<LS_MenuItem*> items;
    pb::Image* saberImg = nullptr;
    pb::Text* saberWeight = nullptr;
    pb::Text* saberPlace = nullptr;
    pb::Text* saberName = nullptr;

    using PanelBase::Init;
    void Init() override;
    void itemInit(int levelNum);

    void start() override;
};
