// Eases toward the nearest bound at an exponential rate, so the glide takes the same time at any
// frame rate.
#include "games/sound/ListBounds.h"

#include <algorithm>
#include <cmath>

void ListBounds::awake() { scroll_ = getComponent<pb::ScrollContent>(); }

void ListBounds::onEnable() {
    if (!resetOnShow) return;
    glm::vec2 p = node()->anchoredPosition();
    node()->setAnchoredPosition({p.x, minY});
}

void ListBounds::update(float dt) {
    if (scroll_ && scroll_->dragging) return;
    glm::vec2 p = node()->anchoredPosition();
    const float target = std::clamp(p.y, minY, std::max(minY, maxY));
    if (p.y == target) return;
    const float k = 1.f - std::exp(-settle * dt);
    float y = p.y + (target - p.y) * k;
    if (std::abs(target - y) < 0.5f) y = target;
    node()->setAnchoredPosition({p.x, y});
}
