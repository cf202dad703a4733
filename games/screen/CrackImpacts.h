// Where each crack design's glass was struck, as a fraction of the picture (x from the left, y
// from the top), so the panel can put that point under the finger.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Component.h"

class CrackImpacts : public pb::Component {
  public:
    std::vector<glm::vec2> points;  // indexed like ScreenGamePanel.brokenSprites

    glm::vec2 at(int level) const {
        return level >= 0 && level < int(points.size()) ? points[std::size_t(level)]
                                                        : glm::vec2(0.5f, 0.5f);
    }
};
