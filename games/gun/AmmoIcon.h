// The ammunition picture beside the magazine counter: it follows the gun on show, so an energy
// gun counts cells and a rifle counts cartridges.
#pragma once

#include <vector>

#include "Asset.h"
#include "Component.h"
#include "Image.h"

class GunGamePanel;

class AmmoIcon : public pb::Component {
  public:
    GunGamePanel* panel = nullptr;
    pb::Image* image = nullptr;
    std::vector<pb::Picture*> sprites;  // one per gun type, in the type's order

    void update(float dt) override;
};
