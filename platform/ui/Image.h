// A picture or a plain colour rectangle in the UI. Fill amount cuts it horizontally, vertically
// or radially (clockwise from the top), for gauges and timers.
#pragma once

#include <glm/vec2.hpp>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Value.h"

namespace pb {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Component {
  public:
    Picture* sprite = nullptr;
    Picture* overrideSprite = nullptr;  // drawn instead of sprite when set
    Color color;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.f;
    bool fillFromEnd = false;  // fill from the right / top / counter-clockwise
    bool raycastTarget = true;
    bool preserveAspect = false;
    // The picture is drawn this far (local units) from the node's rectangle and this much larger
    // about its own centre; the rectangle still takes the hits: a crack moved to where the finger
    // struck, grown to still cover the screen.
    glm::vec2 pictureOffset{0, 0};
    float pictureScale = 1;
    // A picture with depth: drawn as `layers` copies spread over `thickness` along its own z,
    // the inner ones tinted by sideTint, far to near, so a turned model shows a solid edge
    // instead of a sliver (and its far face from behind). 0: flat.
    float thickness = 0;
    int layers = 8;
    Color sideTint{0.32f, 0.33f, 0.38f, 1};

    Picture* shownSprite() const { return overrideSprite ? overrideSprite : sprite; }
    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
};

}  // namespace pb
