// Follows the item picture for its place and the draw for its brightness; looks only.
#include "games/smoke/SmokeEmberGlow.h"

#include <algorithm>
#include <cmath>

#include "games/smoke/SmokeGamePanel.h"

void SmokeEmberGlow::awake() { image = getComponent<pb::Image>(); }

void SmokeEmberGlow::update(float dt) {
    if (!panel || !image || !panel->levelBtn) return;
    const auto& pics = panel->levelSprites;
    auto it = std::find(pics.begin(), pics.end(), panel->levelBtn->sprite);
    const std::size_t k = std::size_t(it - pics.begin());
    const float left =
        panel->containerFill ? std::clamp(panel->containerFill->fillAmount, 0.f, 1.f) : 1.f;
    if (k < tips.size()) {
        const glm::vec2 at =
            k < burntTips.size() ? burntTips[k] + (tips[k] - burntTips[k]) * left : tips[k];
        node()->setLocalPosition({at.x, at.y, 0});
    }
    if (k < tints.size()) {
        image->color.r = tints[k].r;
        image->color.g = tints[k].g;
        image->color.b = tints[k].b;
    }

    time_ += dt;
    // Ease towards the target so the ember brightens over a moment and dims after the release.
    const float target = left <= 0 ? 0.f : panel->isSmoking ? drawAlpha : restAlpha;
    level_ += (target - level_) * std::min(1.f, dt * 6);
    const float flicker =
        panel->isSmoking ? 0.85f + 0.15f * std::sin(time_ * flickerRate * 6.2831853f) : 1;
    image->setAlpha(std::clamp(level_ * flicker, 0.f, 1.f));
    const float s = 0.8f + 0.4f * level_;
    node()->setLocalScale({s, s, 1});
}
