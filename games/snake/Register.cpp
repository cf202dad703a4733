// Registers the snake prank's components with the type registry.
#include "Reflect.h"
#include "games/snake/Patrol.h"
#include "games/snake/SnakeGamePanel.h"

using namespace pb;

PB_REGISTER_GAME(snake) {
    static bool done = false;
    if (done) return;
    done = true;

    registerComponent<Patrol>("Patrol")
        .field("target", &Patrol::target)
        .field("patrolRoute", &Patrol::patrolRoute)
        .field("moveIndex", &Patrol::moveIndex)
        .field("moveTime", &Patrol::moveTime)
        .field("timeIndex", &Patrol::timeIndex)
        .field("rotateSpeed", &Patrol::rotateSpeed)
        .op("getAngle", &Patrol::getAngle);

    registerComponent<SnakeGamePanel, PrankPanel>("SnakeGamePanel")
        .field("snakeAnims", &SnakeGamePanel::snakeAnims);
}
