// Flash and shake of the explosion. The shake is a fixed pattern of sines, not random draws, so
// it leaves the game's random sequence alone and looks the same on every run.
#include "games/bomb/BlastEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "shell/AnimPlayer.h"

void BlastEffect::onEnable() {
    time_ = 0;
    if (!shaking_) rest_ = node()->anchoredPosition();
    shaking_ = true;
    apply();
}

void BlastEffect::onDisable() {
    if (shaking_) node()->setAnchoredPosition(rest_);
    shaking_ = false;
}

void BlastEffect::update(float dt) {
    time_ += dt;
    apply();
}

void BlastEffect::apply() {
    if (flash) {
        const float f = flashTime > 0 ? std::clamp(1.f - time_ / flashTime, 0.f, 1.f) : 0.f;
        flash->setAlpha(f * f);
    }
    glm::vec2 offset{0, 0};
    if (shakeTime > 0 && time_ < shakeTime) {
        const float fade = 1.f - time_ / shakeTime;
        const float amp = shakeAmplitude * fade * fade;
        offset = {amp * std::sin(time_ * 71.f) * std::cos(time_ * 13.f),
                  amp * std::cos(time_ * 59.f) * std::sin(time_ * 17.f + 1.f)};
    }
    node()->setAnchoredPosition(rest_ + offset);
    if (tapHint) {
        const AnimPlayer* anim = getComponent<AnimPlayer>();
        tapHint->setActive(anim && anim->animComplete);
    }
}
