// Slider: a value from 0 to 1 set from a screen point along its rectangle; the handle and the
// fill follow the value.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace pb {

void Slider::setValue(float v) {
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.f, 1.f);
    if (v == value) return;
    value = v;
    update(0);
    auto handlers = onValueChanged;
    for (auto& h : handlers)
        if (h) h(value);
}

void Slider::setFromScreen(glm::vec2 screen) {
    Node* n = node();
    Canvas* canvas = Canvas::main();
    if (!interactable || !n || !canvas) return;
    float width = n->rectSize().x;
    if (width <= 0) return;
    glm::vec2 local = canvas->screenToLocal(n, screen);
    setValue((local.x - n->rectMin().x) / width);
}

void Slider::update(float) {
    // Fields may be set directly (layout, scenario): draw what the value says, within range.
    float v = std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
    if (handle) {
        if (Node* area = handle->parent()) {
            glm::vec3 p = handle->localPosition();
            p.x = area->rectMin().x + v * area->rectSize().x;
            handle->setLocalPosition(p);
        }
    }
    if (fill)
        if (auto* img = fill->getComponent<Image>()) img->fillAmount = v;
}

}  // namespace pb
