// Registers the main menu's component and its game enumeration with the type registry.
#include "menu/LanguageRow.h"
#include "menu/MainMenuPanel.h"
#include "platform/core/Reflect.h"

using namespace pb;

void registerMenuTypes() {
    PB_COMPONENT(MainMenuPanel, MainMenuBase)
        .PB_REQUIRED(settingPanel, settingBtn, settingConfrimBtn, scrollContent)
        .PB_FIELDS(screenGame, voiceGame, boomGame, hairGame, snakeGame, LieGame, SaberGame,
                   gunGame, smokeGame, touchStartPos, pageIndex, nowPageNum, pagesImg, pageWith)
        .PB_OPS(JumpGame)
        // A timed routine: calling it starts it on the panel.
        .op("WaitTimeJump", &MainMenuPanel::startWaitTimeJump);
    registerLanguageRowType();
}
