// Draws the explosion's frames once each, nearly transparent, while a countdown runs.
#include "games/bomb/FrameWarmer.h"

#include "games/bomb/BoomGamePanel.h"
#include "platform/core/Engine.h"

namespace {
// The faintest alpha that is still drawn (and so rasterised); 0 is skipped.
constexpr float kFaint = 1.f / 255.f;
}  // namespace

void FrameWarmer::awake() {
    image_ = getComponent<pb::Image>();
    if (image_) image_->setAlpha(0);
}

void FrameWarmer::update(float dt) {
    if (!image_) return;
    image_->setAlpha(0);  // each frame is drawn for one display frame only
    const glm::vec2 screen = pb::Engine::get().screenSize();
    if (screen != warmedFor_) {
        // Another size needs its own rasters.
        warmedFor_ = screen;
        next_ = 0;
    }
    if (!gamePanel->startCutDown || next_ >= anim->animSprites.size()) return;
    wait_ += dt;
    if (next_ > 0 && wait_ < interval) return;
    wait_ = 0;
    image_->sprite = anim->animSprites[next_++];
    image_->setAlpha(kFaint);
}
