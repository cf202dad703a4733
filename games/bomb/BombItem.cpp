// A bomb's timer controls, the dial's drag rule and the clock during and at the end of the
// countdown.
#include "games/bomb/BombItem.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "games/bomb/BoomGamePanel.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "shell/AudioManager.h"
#include "shell/GameManager.h"

void BombItem::start() {
    if (clockType != ClockType::电子钟) return;
    addBtn->addListener([this] {
        if (refusing()) return;
        bombSound();
        gamePanel->timeIndex += 1.f;
    });
    deleteBtn->addListener([this] {
        if (refusing()) return;
        bombSound();
        if (gamePanel->timeIndex > 1.9f) gamePanel->timeIndex -= 1.f;
    });
    startBtn->addListener([this] {
        if (refusing()) return;
        bombSound();
        AudioManager::get().PlayVoiceByClip(cutDownClip, true);
        gamePanel->BtnShow(false);
        gamePanel->startCutDown = true;
    });
}

// The panel calls this on every bomb in its list, digital ones included, so the type test comes
// before the hand is touched.
void BombItem::Init() {
    if (clockType != ClockType::指针钟) return;
    startTime = 0;
    hitUI = false;
    startRotZ = int(kDialStartAngle);
    setHandAngle(kDialStartAngle);
}

void BombItem::StartDown() {
    if (clockType != ClockType::指针钟 || refusing()) return;
    bombSound();
    AudioManager::get().PlayVoiceByClip(pointerRotClip, true);
    gamePanel->timeIndex = dialSeconds(handAngle());
    gamePanel->BtnShow(false);
    startTime = gamePanel->timeIndex;
    gamePanel->startCutDown = true;
    startRotZ = int(handAngle());
}

void BombItem::TimeOut() {
    if (clockType == ClockType::电子钟)
        timeText->text = gamePanel->timeTool(0);
    else
        setHandAngle(0);
}

void BombItem::HitUI(bool hit) { hitUI = hit; }

float BombItem::ReturnDis() {
    placeRuler();
    const glm::vec3 a = ruler->worldPosition(), b = pointerPos->worldPosition();
    return glm::length(glm::vec2(a.x - b.x, a.y - b.y));
}

float BombItem::ReturnAngle() {
    placeRuler();
    const glm::vec3 r = ruler->worldPosition();
    return float(getAngle(pointerPos->worldPosition(), glm::vec3(r.x, r.y, 0.f)));
}

int BombItem::getAngle(glm::vec3 pos1, glm::vec3 pos2) {
    // atan2 of the difference itself: the same direction as its unit vector, and no NaN when the
    // two points meet.
    const glm::vec3 d = pos2 - pos1;
    float a = std::atan2(d.y, d.x) * 57.29578f;
    if (a < 0) a += 360.f;
    a -= 90.f;
    // Straight right of the pivot is held at -90, because the cut below goes towards zero: -88
    // would become -85, just as -52 becomes -50.
    if (a > -93.f && a < -87.f) return -90;
    return int(a - std::fmod(a, 5.f));
}

void BombItem::update(float /*dt*/) {
    if (clockType == ClockType::指针钟) {
        if (gamePanel->startCutDown) {
            // Rounding up moves the hand as each second begins: from 310, it goes to 315 right
            // after the start and to 320 once one second has passed.
            const float elapsed = std::ceil(startTime - gamePanel->timeIndex);
            if (gamePanel->timeIndex > 0 && handAngle() >= 1.f)
                setHandAngle(float(startRotZ) + 5.f * elapsed);
            return;
        }
        const pb::Input& in = pb::Engine::get().input;
        if (!in.pointerHeld || hitUI || gamePanel->resetPressHeld()) return;
        const float d = ReturnDis();
        if (d < kRingInner || d > kRingOuter) return;
        if (gamePanel->explode->node()->activeSelf() || gamePanel->exploded()) return;
        const float a = ReturnAngle();
        // A touch less than 5 degrees either side of 12 o'clock cuts to 0 and is ignored; a hand
        // at 0 would set 60 seconds.
        if (std::abs(a) >= 1.f) setHandAngle(a);
        return;
    }
    timeText->text = gamePanel->timeTool(gamePanel->timeIndex);
}

float BombItem::handAngle() const {
    float z = pointerPos->localEuler().z;
    // The hand is only ever set to whole degrees; the quaternion gives them back a hair off
    // (309.99997 for -50), which would cut to the wrong whole degree.
    const float whole = std::round(z);
    if (std::abs(z - whole) < 1e-3f) z = whole == 360.f ? 0.f : whole;
    return z;
}

void BombItem::setHandAngle(float degrees) {
    glm::vec3 e = pointerPos->localEuler();
    e.z = degrees;
    pointerPos->setLocalEuler(e);
}

float BombItem::dialSeconds(float reading) { return (360.f - reading) / 6.f; }

void BombItem::placeRuler() {
    pb::Canvas* canvas = GameManager::get().canvasT;
    const glm::vec2 p = canvas->screenToLocal(canvas->node(), pb::Engine::get().input.pointerPos);
    ruler->setLocalPosition({p.x, p.y, 0.f});
}

// The second test keeps the controls shut after blowUp() clears startCutDown, until the panel's
// Init() resets the bomb.
bool BombItem::refusing() const { return gamePanel->startCutDown || gamePanel->exploded(); }

void BombItem::bombSound() const {
    AudioManager::get().PlayVoiceByType(SE_Type::炸弹按钮音效, false);
}
