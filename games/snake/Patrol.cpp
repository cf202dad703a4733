// Route movement: restart on show, interpolation along the current segment, the turn at each
// corner, and the G key's route log.
#include "games/snake/Patrol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <string>

#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

float Patrol::getAngle(glm::vec3 pos1, glm::vec3 pos2) {
    glm::vec3 d = pos2 - pos1;
    const float length = glm::length(d);
    d = length > 0.00001f ? d / length : glm::vec3(0.f);
    float a = std::atan2(d.y, d.x) * 57.29578f;
    if (a < 0) a += 360.f;
    return a + 180.f;
}

void Patrol::onEnable() {
    moveIndex = 1;
    timeIndex = moveTime;
    if (patrolRoute.size() < 2) return;
    // Placed in the same coordinates the movement uses (relative to the target's parent), so the
    // first frame of the crawl does not jump away from the start point.
    if (target) target->setLocalPosition(patrolRoute[0]);
    // A turn left over from the previous showing would carry on and spoil the start heading.
    pb::Tween::kill(node(), pb::TweenProp::LocalRotation);
    const glm::vec3 e = node()->localEuler();
    node()->setLocalEuler({e.x, e.y, getAngle(patrolRoute[0], patrolRoute[1])});
}

void Patrol::update(float dt) {
    if (timeIndex > 0 && patrolRoute.size() >= 2 && moveIndex >= 0 && moveIndex <= lastIndex()) {
        timeIndex -= dt;
        const glm::vec3 from = patrolRoute[segmentStart(moveIndex)];
        const glm::vec3 to = patrolRoute[moveIndex];
        const float f = std::clamp((moveTime - timeIndex) / moveTime, 0.f, 1.f);
        if (target) target->setLocalPosition(from + (to - from) * f);
        if (timeIndex <= 0) {
            moveIndex = moveIndex < lastIndex() ? moveIndex + 1 : 0;
            const float heading =
                getAngle(patrolRoute[segmentStart(moveIndex)], patrolRoute[moveIndex]);
            const glm::vec3 e = node()->localEuler();
            pb::Tween::rotate(node(), {e.x, e.y, heading}, rotateSpeed);
            timeIndex = moveTime;
        }
    }

    if (pb::Engine::get().input.keyDown(pb::Key::G) && !patrolRoute.empty()) {
        const glm::vec3 p = patrolRoute[std::min<std::size_t>(8, patrolRoute.size() - 1)];
        char point[96];
        std::snprintf(point, sizeof point, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
        pb::Log::log(std::string("当前：") + point + "\n目标：");
    }
}
