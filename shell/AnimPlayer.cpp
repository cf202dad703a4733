// Frame animation player: restart on show, the optional delay, the frame steps and the scale-in.
#include "shell/AnimPlayer.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/Reflect.h"
#include "platform/render/Renderer.h"

void AnimPlayer::awake() { animImg = getComponent<pb::Image>(); }

void AnimPlayer::onEnable() {
    // Every frame is rasterised ahead; those after the first are then ready as they come up.
    pb::Renderer::prepareFrames(*node(), animSprites);
    if (PlayOnStart) play = true;
    showPosition(0);
    timeIndex = 0;
    timeAllIndex = 0;
    spriteIndex = 1;
    animComplete = false;
    if (logPlay) {
        logComplete = false;
        if (animImg) animImg->setAlpha(0);
    }
    if (doScale) node()->setLocalScale(glm::vec3(0.f));
}

void AnimPlayer::update(float dt) {
    if (!play) return;
    // The float fields stay the fields of record (the layout and scenarios see them); the counts
    // behind them are frame-exact, so that a frame change does not drift by a frame.
    sinceStep_.follow(timeIndex);
    sinceStep_.add(dt);
    timeIndex = sinceStep_.seconds();
    if (logPlay && !logComplete) {
        if (sinceStep_.elapsed() > pb::FrameTime::seconds(logTime)) {
            timeIndex = 0;
            if (animImg) animImg->setAlpha(1);
            logComplete = true;
        }
        return;
    }

    const int count = int(animSprites.size());
    sincePlay_.follow(timeAllIndex);
    sincePlay_.add(dt);
    timeAllIndex = sincePlay_.seconds();
    if (sinceStep_.elapsed() <= pb::FrameTime::seconds(playTime / float(std::max(count, 1))))
        return;

    showPosition(spriteIndex);
    if (doScale) {
        const float t = playTime > 0 ? std::clamp(timeAllIndex * 4.f / playTime, 0.f, 1.f) : 1.f;
        node()->setLocalScale(glm::vec3(t));
    }
    ++spriteIndex;
    // With three sprites or more the last position is never shown (the run wraps as it is
    // reached). A shorter list shows every sprite and wraps after the last, rather than step past
    // the end of the list.
    const bool wrap = count >= 3 ? spriteIndex == count - 1 : spriteIndex >= count;
    if (wrap) {
        spriteIndex = 0;
        if (!isLoop) {
            play = false;
            animComplete = true;
            timeAllIndex = 0;
            if (autoClose) node()->setActive(false);
        }
    }
    timeIndex = 0;
}

void AnimPlayer::showPosition(int position) {
    const int count = int(animSprites.size());
    if (!animImg || count == 0) return;
    position = std::clamp(position, 0, count - 1);
    animImg->sprite = animSprites[backRun ? count - 1 - position : position];
}

void registerAnimPlayerType() {
    PB_COMPONENT(AnimPlayer)
        .PB_FIELDS(playTime, animSprites, animImg, spriteIndex, timeIndex, timeAllIndex, isLoop,
                   PlayOnStart, play, animComplete, backRun, autoClose, doScale, logPlay, logTime,
                   logComplete);
}
