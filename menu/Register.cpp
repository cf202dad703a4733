// Registers the main menu's component and its game enumeration with the type registry.
#include "Reflect.h"
#include "menu/MainMenuPanel.h"

using namespace pb;

void registerMenuTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    registerEnum<GameType>("GameType", {{"屏幕恶搞", 0},
                                        {"声音恶搞", 1},
                                        {"炸弹模拟", 2},
                                        {"理发器恶搞", 3},
                                        {"屏幕上的蛇", 4},
                                        {"测谎仪", 5},
                                        {"光剑模拟", 6},
                                        {"枪械模拟", 7},
                                        {"抽烟模拟", 8}});

    registerComponent<MainMenuPanel, MainMenuBase>("MainMenuPanel")
        .field("settingPanel", &MainMenuPanel::settingPanel)
        .field("settingBtn", &MainMenuPanel::settingBtn)
        .field("screenGame", &MainMenuPanel::screenGame)
        .field("voiceGame", &MainMenuPanel::voiceGame)
        .field("boomGame", &MainMenuPanel::boomGame)
        .field("hairGame", &MainMenuPanel::hairGame)
        .field("snakeGame", &MainMenuPanel::snakeGame)
        .field("LieGame", &MainMenuPanel::LieGame)
        .field("SaberGame", &MainMenuPanel::SaberGame)
        .field("gunGame", &MainMenuPanel::gunGame)
        .field("smokeGame", &MainMenuPanel::smokeGame)
        .field("settingConfrimBtn", &MainMenuPanel::settingConfrimBtn)
        .field("touchStartPos", &MainMenuPanel::touchStartPos)
        .field("pageIndex", &MainMenuPanel::pageIndex)
        .field("nowPageNum", &MainMenuPanel::nowPageNum)
        .field("scrollContent", &MainMenuPanel::scrollContent)
        .field("pagesImg", &MainMenuPanel::pagesImg)
        .field("pageWith", &MainMenuPanel::pageWith)
        .op("JumpGame", &MainMenuPanel::JumpGame)
        // A timed routine: calling it starts it on the panel.
        .op("WaitTimeJump", &MainMenuPanel::startWaitTimeJump);
}
