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
    if (!pictureShaking_) {
        pictureRest_.clear();
        for (pb::Node* n : picture)
            pictureRest_.push_back(n ? n->anchoredPosition() : glm::vec2(0));
    }
    pictureShaking_ = true;
    apply();
}

void BlastEffect::onDisable() {
    if (shaking_) node()->setAnchoredPosition(rest_);
    shaking_ = false;
    settlePicture();
}

void BlastEffect::settlePicture() {
    if (!pictureShaking_) return;
    pictureShaking_ = false;
    for (std::size_t i = 0; i < picture.size() && i < pictureRest_.size(); ++i)
        if (picture[i]) picture[i]->setAnchoredPosition(pictureRest_[i]);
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
    if (pictureShaking_ && time_ < pictureShakeTime) {
        const float fade = 1.f - time_ / pictureShakeTime;
        const float amp = pictureAmplitude * fade * fade;
        const glm::vec2 jolt{amp * std::sin(time_ * 83.f + 0.5f) * std::cos(time_ * 11.f),
                             amp * std::cos(time_ * 67.f) * std::sin(time_ * 19.f + 2.f)};
        for (std::size_t i = 0; i < picture.size() && i < pictureRest_.size(); ++i)
            if (picture[i]) picture[i]->setAnchoredPosition(pictureRest_[i] + jolt);
    } else {
        settlePicture();
    }
    if (tapHint) {
        const AnimPlayer* anim = getComponent<AnimPlayer>();
        tapHint->setActive(anim && anim->animComplete);
    }
}
