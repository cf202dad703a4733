// What the broken-screen prank shows: the level's crack with its sound and host code 3, or, on
// the snake level, the crawling snake.
#include "games/screen/ScreenGamePanel.h"

#include <algorithm>
#include <cmath>

#include "games/screen/CrackImpacts.h"
#include "host/Constant.h"
#include "platform/core/Engine.h"
#include "shell/AudioManager.h"
#include "shell/ShakePulse.h"

void ScreenGamePanel::ShowBroken() {
    pb::Image* img = brokenFade ? brokenFade->getComponent<pb::Image>() : nullptr;
    if (img && levelIndex >= 0 && levelIndex < int(brokenSprites.size()))
        img->sprite = brokenSprites[std::size_t(levelIndex)];
    // In touch mode the glass breaks where the finger struck: the design's own point of impact is
    // put under the finger, and the design grown just enough to still cover the screen. A
    // countdown breaks it as designed.
    if (img) {
        img->pictureOffset = {0, 0};
        img->pictureScale = 1;
        const glm::vec2 size = img->node()->rectSize();
        if (isTouchMode && size.x > 0 && size.y > 0) {
            const auto* impacts = brokenFade->node()->getComponent<CrackImpacts>();
            const glm::vec2 f = impacts ? impacts->at(levelIndex) : glm::vec2(0.5f, 0.5f);
            // Impact as a fraction from the bottom left, y up like the canvas; the tap from the
            // centre as a fraction of the size.
            const glm::vec2 hit{f.x, 1 - f.y};
            const glm::vec2 tap = tapPoint() / size + 0.5f;
            float scale = 1;
            for (int axis = 0; axis < 2; ++axis) {
                if (hit[axis] > 0) scale = std::max(scale, tap[axis] / hit[axis]);
                if (hit[axis] < 1) scale = std::max(scale, (1 - tap[axis]) / (1 - hit[axis]));
            }
            img->pictureScale = std::min(scale, 4.f);
            img->pictureOffset = tapPoint() + (glm::vec2(0.5f) - hit) * size * img->pictureScale;
        }
    }
    AudioManager::get().PlayVoiceByClip(brokenClip, false);
    shakePulse(250);  // the phone jolts as the glass breaks
    setFadeAlpha(1);
    waitBroken = false;
    isBroken = true;
    Constant::get().changeState(3);
}

void ScreenGamePanel::update(float dt) {
    PrankPanel::update(dt);
    if (pb::Engine::get().motion.shaken()) strikeAt({0, 0});
}

void ScreenGamePanel::trigger() {
    if (levelIndex != kSnakeLevel) return ShowBroken();
    if (snakeAnim) snakeAnim->setActive(true);
    waitBroken = false;
    isBroken = true;
}

void ScreenGamePanel::hidePrank() {
    setFadeAlpha(0);
    if (snakeAnim) snakeAnim->setActive(false);
}
