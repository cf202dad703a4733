// Registers the snake prank's components with the type registry.
#include "games/snake/Patrol.h"
#include "games/snake/SnakeGamePanel.h"
#include "games/snake/SnakeHiss.h"
#include "platform/core/Reflect.h"

PB_REGISTER_GAME(snake) {
    PB_COMPONENT(Patrol)
        .PB_FIELDS(target, patrolRoute, moveIndex, moveTime, timeIndex, rotateSpeed)
        .PB_OPS(getAngle);

    PB_COMPONENT(SnakeGamePanel, PrankPanel).PB_FIELDS(snakeAnims);
    PB_COMPONENT(SnakeHiss).PB_FIELDS(clip, source, minGap, maxGap);
}
