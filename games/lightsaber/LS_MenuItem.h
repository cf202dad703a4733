// One saber of the lightsaber chooser: its tinted background, its button, the effect shown while
// it is selected, and what the detail area shows for it.
#pragma once

#include <string>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

class LS_MenuItem : public pb::Component {
  public:
    pb::Image* itemBG_Img = nullptr;
    pb::Button* itemBtn = nullptr;
    pb::Node* thunderEffect = nullptr;  // optional
    int thisLevelNum = 0;
    pb::Picture* saberImg = nullptr;
    std::string saberName;
    float saberWeight = 0;  // kilograms
    std::string saberPlace;

    void SelectMode();
    void DefaultMode();

    void start() override;
};
