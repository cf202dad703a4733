// The pop-in tween and the knob's slide.
#include "shell/SheetMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Tween.h"
#include "platform/core/Reflect.h"

// Keeps the backdrop's own alpha before onEnable zeroes it; that value is the goal of each later
// fade.
void PopIn::awake() {
    if (dim) dimAlpha_ = dim->color.a;
}

void PopIn::onEnable() {
    pb::Node* n = node();
    // A scale tween left from an earlier showing would fight the new one.
    pb::Tween::kill(n, pb::TweenProp::LocalScale);
    n->setLocalScale(glm::vec3(from, from, 1.f));
    pb::Tween::scale(n, glm::vec3(1.f), time).ease(pb::Ease::OutBack);
    if (dim) {
        dim->color.a = 0;
        pb::Tween::alpha(dim, dimAlpha_, time);
    }
}

float KnobSlide::target() const { return onNode && onNode->activeSelf() ? onX : offX; }

void KnobSlide::onEnable() {
    glm::vec3 p = node()->localPosition();
    p.x = target();
    node()->setLocalPosition(p);
}

void KnobSlide::update(float dt) {
    glm::vec3 p = node()->localPosition();
    const float to = target();
    if (p.x == to) return;
    // Constant speed: with the defaults, 88 units in 0.15 s is about 9.8 per 1/60 s frame. The
    // floor on time avoids dividing by zero.
    const float step = std::abs(onX - offX) / std::max(time, 1e-3f) * dt;
    // The last step lands exactly on the target, so the equality test above can end the slide.
    p.x = std::abs(to - p.x) <= step ? to : p.x + (to > p.x ? step : -step);
    node()->setLocalPosition(p);
}

void ClickRelay::Relay() {
    if (button && button->node()->activeInHierarchy()) button->click();
}

void registerSheetMotionTypes() {
    PB_COMPONENT(ClickRelay).PB_FIELDS(button).PB_OPS(Relay);
    PB_COMPONENT(PopIn).PB_FIELDS(from, time, dim);
    PB_COMPONENT(KnobSlide).PB_FIELDS(onNode, offX, onX, time);
}
