// Registers the broken-screen prank's components with the type registry.
#include "games/screen/CrackImpacts.h"
#include "games/screen/ScreenGamePanel.h"
#include "games/screen/ScreenMenuPanel.h"
#include "platform/core/Reflect.h"

PB_REGISTER_GAME(screen) {
    // No length is enforced for points, because at() answers the picture's centre for a level
    // without an entry.
    PB_COMPONENT(CrackImpacts).PB_FIELDS(points);
    PB_COMPONENT(ScreenMenuPanel, PanelBase).PB_FIELDS(homeBtn).PB_OPS(GameStart);

    // One level index serves both picture lists.
    PB_COMPONENT(ScreenGamePanel, PrankPanel)
        .PB_FIELDS(brokenSprites, snakeAnim, brokenClip)
        .PB_SAME_LENGTH(imgSprites, brokenSprites)
        .PB_OPS(ShowBroken);
}
