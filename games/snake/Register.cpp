// Registers the snake prank's components with the type registry.
#include "Reflect.h"
#include "games/snake/Patrol.h"
#include "games/snake/SnakeGamePanel.h"

using namespace pb;

void registerSnakeTypes() {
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

    registerComponent<SnakeGamePanel, PanelBase>("SnakeGamePanel")
        .field("levelIndex", &SnakeGamePanel::levelIndex)
        .field("imgSprites", &SnakeGamePanel::imgSprites)
        .field("snakeAnims", &SnakeGamePanel::snakeAnims)
        .field("levelImg", &SnakeGamePanel::levelImg)
        .field("nextBtn", &SnakeGamePanel::nextBtn)
        .field("lastBtn", &SnakeGamePanel::lastBtn)
        .field("returnBtn", &SnakeGamePanel::returnBtn)
        .field("startBtn", &SnakeGamePanel::startBtn)
        .field("timeList", &SnakeGamePanel::timeList)
        .field("isTouchMode", &SnakeGamePanel::isTouchMode)
        .field("waitTime", &SnakeGamePanel::waitTime)
        .field("timeText", &SnakeGamePanel::timeText)
        .field("touchToggle", &SnakeGamePanel::touchToggle)
        .field("waitTimeToggle", &SnakeGamePanel::waitTimeToggle)
        .field("playUIs", &SnakeGamePanel::playUIs)
        .field("brokenFade", &SnakeGamePanel::brokenFade)
        .field("doubleClickTime", &SnakeGamePanel::doubleClickTime)
        .field("waitBroken", &SnakeGamePanel::waitBroken)
        .field("waitIndex", &SnakeGamePanel::waitIndex)
        .field("isBroken", &SnakeGamePanel::isBroken)
        .op("ChangeTouchMode", &SnakeGamePanel::ChangeTouchMode)
        .op("ChangeWaitTimeMode", &SnakeGamePanel::ChangeWaitTimeMode)
        .op("ListSwtich", &SnakeGamePanel::ListSwtich)
        .op("ChangeTimeNum", &SnakeGamePanel::ChangeTimeNum);
}
