// The item in hand burns down as the container empties: a cigarette or a cigar shortens from its
// lit end towards the filter (the picture cut away past the burning line); a pipe, a vape or a
// hookah keeps its shape (its ember dims instead, see SmokeEmberGlow).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

class SmokeGamePanel;

class SmokeBurnDown : public pb::Component {
  public:
    SmokeGamePanel* panel = nullptr;
    pb::Image* image = nullptr;  // the item's picture, cut from its right side
    // By item picture, as listed in the panel's levelSprites: the share of the picture left at
    // the burning line with a full container and with an empty one (1 and 1: it does not burn
    // down).
    std::vector<float> fullFill;
    std::vector<float> emptyFill;

    void update(float dt) override;
};
