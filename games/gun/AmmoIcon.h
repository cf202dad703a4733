// The ammunition picture beside the magazine counter: it follows the gun on show, so an energy
// gun counts cells and a rifle counts cartridges.
#pragma once

#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"

class GunGamePanel;

class AmmoIcon : public pb::Component {
  public:
    GunGamePanel* panel = nullptr;
    pb::Image* image = nullptr;
    std::vector<pb::Picture*> sprites;  // one per gun type, in the type's order

    void update(float dt) override;
};
