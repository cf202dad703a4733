// Rise-and-fade of a smoke shape, restarted at every show and ended by hiding its node.
#include "games/smoke/SmokeShape.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Node.h"

namespace {
// Each show restarts the clock, update advances it, and apply works out the whole pose from the
// time alone until the node hides itself.
float easeOut(float k) { return 1 - (1 - k) * (1 - k); }
}  // namespace

void SmokeShape::awake() { image = getComponent<pb::Image>(); }

void SmokeShape::onEnable() {
    // Home is taken at the first show only; later shows start from that same place.
    if (!homeKnown_) {
        home_ = node()->localPosition();
        homeKnown_ = true;
    }
    timeIndex = 0;
    apply(0);
}

void SmokeShape::update(float dt) {
    timeIndex += dt;
    if (timeIndex >= lifeTime) {
        apply(0);
        if (image) image->setAlpha(1);
        node()->setActive(false);
        return;
    }
    apply(timeIndex);
}

void SmokeShape::apply(float t) {
    // A lifetime of zero counts as finished, which avoids the division.
    const float k = lifeTime > 0 ? std::clamp(t / lifeTime, 0.f, 1.f) : 1.f;
    const float e = easeOut(k);
    if (moves()) {
        const float sway = wobble * std::sin(t * wobbleRate * 6.2831853f);
        node()->setLocalPosition(home_ + glm::vec3(drift * e + sway, rise * e, 0));
    }
    const float s = startScale + (endScale - startScale) * e;
    const float beat =
        flutter > 0 ? 1 - flutter * 0.5f * (1 - std::cos(t * flutterRate * 6.2831853f)) : 1;
    node()->setLocalScale({s * beat, s, 1});
    if (spin != 0) node()->setLocalRotation(glm::quat(glm::vec3(0, 0, glm::radians(spin * e))));
    if (image) {
        // With fadeFrom 0.5, k 0.75 gives alpha 0.5. With fadeFrom 1 the first branch always
        // applies, so nothing divides by zero.
        const float fade = k <= fadeFrom ? 1 : 1 - (k - fadeFrom) / (1 - fadeFrom);
        image->setAlpha(std::clamp(fade, 0.f, 1.f));
    }
}
