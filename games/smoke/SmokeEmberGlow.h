// The glow on the smokable's burning end: it sits on the tip of the item shown (one place per
// item picture), moves down the item as it burns down with the container, flares and flickers
// while a draw is held, as an ember does when air is pulled through it, and goes out with an
// empty container.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Value.h"
#include "platform/ui/Image.h"

class SmokeGamePanel;

class SmokeEmberGlow : public pb::Component {
  public:
    SmokeGamePanel* panel = nullptr;
    std::vector<glm::vec2> tips;       // by item picture, as listed in the panel's levelSprites
    std::vector<glm::vec2> burntTips;  // where each tip has got to once the container is empty
    std::vector<pb::Color> tints;      // by item picture too: a vape's coil glows cold, not red
    float restAlpha = 0.f;
    float drawAlpha = 0.9f;
    float flickerRate = 9;       // flickers per second while drawing
    pb::Image* image = nullptr;  // the image on this node, taken when created

    void awake() override;
    void update(float dt) override;

  private:
    float time_ = 0, level_ = 0;
};
