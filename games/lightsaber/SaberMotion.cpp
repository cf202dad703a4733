// Swing, whoosh and clash of the lit saber. The node this sits on is also where a drag counts as
// a swing on a device without motion sensors: the area over the blade.
#include "games/lightsaber/SaberMotion.h"

#include <algorithm>
#include <cmath>

#include "games/lightsaber/LightSaberGamePanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "shell/Choosers.h"
#include "shell/GameManager.h"
#include "shell/ShakePulse.h"

namespace {

bool soundOn() { return GameManager::get().voiceSwtich; }

}  // namespace

void SaberMotion::awake() {
    humSource = node()->addComponent<pb::AudioSource>();
    humSource->playOnAwake = false;
    fxSource = node()->addComponent<pb::AudioSource>();
    fxSource->playOnAwake = false;
    if (flash) flash->setAlpha(0);
}

bool SaberMotion::lit() const { return panel && panel->openSaber && panel->haveEnergy; }

// The finger's speed across this node, as the angular speed of a blade of dragRadius.
float SaberMotion::dragSpeed(float dt) const {
    const pb::Input& in = pb::Engine::get().input;
    pb::Canvas* canvas = pb::Canvas::main();
    // The frame a finger lands is no movement, however far from where the last one lifted.
    if (!canvas || !in.pointerHeld || in.pointerDown || dt <= 0 || dragRadius <= 0) return 0;
    const glm::vec2 now = canvas->screenToLocal(node(), in.pointerPos);
    const glm::vec2 min = node()->rectMin(), max = min + node()->rectSize();
    if (now.x < min.x || now.y < min.y || now.x > max.x || now.y > max.y) return 0;
    const glm::vec2 before = canvas->screenToLocal(node(), in.pointerPos - in.pointerDelta);
    const float d = std::hypot(now.x - before.x, now.y - before.y);
    return d / dt / dragRadius;
}

void SaberMotion::update(float dt) {
    const pb::Motion& motion = pb::Engine::get().motion;
    const bool on = lit();
    const float target = motion.available() ? motion.angularSpeed() : on ? dragSpeed(dt) : 0.f;
    const float share = humSmoothing > 0 ? 1.f - std::exp(-dt / humSmoothing) : 1.f;
    swing += (target - swing) * share;

    if (swing < swingRearm) armed_ = true;
    if (!on) {
        putOut();
    } else {
        const bool sound = soundOn();
        if (armed_ && swing > swingSpeed) {
            armed_ = false;
            if (sound && swingClip) fxSource->playOneShot(swingClip);
        }
        if (motion.jolted()) {
            if (sound && clashClip) fxSource->playOneShot(clashClip);
            flashLeft_ = flashTime;
            shakePulse(clashPulseMs);
        }
        shapeHum(sound);
    }

    if (flash) {
        flashLeft_ = std::max(0.f, flashLeft_ - dt);
        const float f = flashTime > 0 ? flashLeft_ / flashTime : 0.f;
        flash->setAlpha(f * f);
    }
}

// The two hum layers by the swing: the steady hum (the panel's own source) dips as the higher
// swing layer comes up, and both rise in pitch.
void SaberMotion::shapeHum(bool sound) {
    const float k = fullSpeed > 0 ? std::clamp(swing / fullSpeed, 0.f, 1.f) : 0.f;
    const float v = sound ? 1.f : 0.f;
    if (!humming_ && sound && panel->saberOnClip) {
        humSource->clip = panel->saberOnClip;
        humSource->setLoop(true);
        humSource->setVolume(0);
        humSource->play();
    }
    humming_ = true;
    humSource->setVolume(v * swingHumVolume * k);
    humSource->setPitch(swingHumPitch + humPitchRise * k);
    if (panel->thisSource) {
        panel->thisSource->setVolume(v * (1 - humDuck * k));
        panel->thisSource->setPitch(1 + humPitchRise * k);
    }
}

// Out: the swing layer stops and the steady hum's source is as the panel set it.
void SaberMotion::putOut() {
    if (!humming_) return;
    humming_ = false;
    humSource->stop();
    if (panel && panel->thisSource) {
        choosers::setVolumeFromSwitch(panel->thisSource);
        panel->thisSource->setPitch(1);
    }
}

void SaberMotion::onDisable() {
    putOut();
    swing = 0;
    armed_ = true;
    flashLeft_ = 0;
    if (flash) flash->setAlpha(0);
}
