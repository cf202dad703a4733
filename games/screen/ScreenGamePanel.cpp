// What the broken-screen prank shows: the level's crack with its sound and host code 3, or, on
// the snake level, the crawling snake.
#include "games/screen/ScreenGamePanel.h"

#include "host/Constant.h"
#include "shell/AudioManager.h"
#include "shell/ShakePulse.h"

void ScreenGamePanel::ShowBroken() {
    pb::Image* img = brokenFade ? brokenFade->getComponent<pb::Image>() : nullptr;
    if (img && levelIndex >= 0 && levelIndex < int(brokenSprites.size()))
        img->sprite = brokenSprites[std::size_t(levelIndex)];
    if (AudioManager::instance) AudioManager::instance->PlayVoiceByClip(brokenClip, false);
    shakePulse(250);  // the phone jolts as the glass breaks
    setFadeAlpha(1);
    waitBroken = false;
    isBroken = true;
    if (Constant::instance) Constant::instance->changeState(3);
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
