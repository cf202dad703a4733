// Registers the main menu's component and its game enumeration with the type registry.
#include "Reflect.h"
#include "menu/MainMenuPanel.h"

using namespace pb;

void registerMenuTypes() {
    registerEnum<GameType>("GameType", {{"屏幕恶搞", 0},
                                        {"声音恶搞", 1},
                                        {"炸弹模拟", 2},
                                        {"理发器恶搞", 3},
                                        {"屏幕上的蛇", 4},
                                        {"测谎仪", 5},
                                        {"光剑模拟", 6},
                                        {"枪械模拟", 7},
                                        {"抽烟模拟", 8}});

    PB_COMPONENT(MainMenuPanel, MainMenuBase)
        .PB_REQUIRED(settingPanel, settingBtn, settingConfrimBtn, scrollContent)
        .PB_FIELDS(screenGame, voiceGame, boomGame, hairGame, snakeGame, LieGame, SaberGame,
                   gunGame, smokeGame, touchStartPos, pageIndex, nowPageNum, pagesImg, pageWith)
        .PB_OPS(JumpGame)
        // A timed routine: calling it starts it on the panel.
        .op("WaitTimeJump", &MainMenuPanel::startWaitTimeJump);
}
