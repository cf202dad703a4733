// One gun of the gun chooser: its tinted background, its button, and what the detail area shows
// for it.
#pragma once

#include <string>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

class Gun_MenuItem : public pb::Component {
  public:
    pb::Image* itemBG_Img = nullptr;
    pb::Button* itemBtn = nullptr;
    pb::Node* thunderEffect = nullptr;  // held for the layout; the gun item never touches it
    int thisLevelNum = 0;
    pb::Picture* gunImg = nullptr;
    std::string gunName;
    float gunMagazine = 0;
    std::string gunType;  // free text for the detail area

    void SelectMode();
    void DefaultMode();

    void start() override;
};
