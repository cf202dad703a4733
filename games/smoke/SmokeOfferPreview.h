// The picture on the shape-unlock pop-up: shows the icon of the shape on offer.
#pragma once

#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"

class SmokeGamePanel;

class SmokeOfferPreview : public pb::Component {
  public:
    SmokeGamePanel* panel = nullptr;
    std::vector<pb::Picture*> shapeSprites;  // by shape value
    pb::Image* image = nullptr;              // the image on this node, taken when created

    void awake() override;
    void update(float dt) override;
};
