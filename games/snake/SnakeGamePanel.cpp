// What the snake prank shows: its first snake, with no sound and nothing sent to the host.
#include "games/snake/SnakeGamePanel.h"

void SnakeGamePanel::trigger() {
    if (!snakeAnims.empty() && snakeAnims[0]) snakeAnims[0]->setActive(true);
    waitBroken = false;
    isBroken = true;
}

void SnakeGamePanel::hidePrank() {
    for (pb::Node* n : snakeAnims)
        if (n) n->setActive(false);
}
