// Registers the broken-screen prank's components with the type registry.
#include "Reflect.h"
#include "games/screen/ScreenGamePanel.h"
#include "games/screen/ScreenMenuPanel.h"

using namespace pb;

PB_REGISTER_GAME(screen) {
    static bool done = false;
    if (done) return;
    done = true;

    registerComponent<ScreenMenuPanel, PanelBase>("ScreenMenuPanel")
        .field("homeBtn", &ScreenMenuPanel::homeBtn)
        .op("GameStart", &ScreenMenuPanel::GameStart);

    registerComponent<ScreenGamePanel, PrankPanel>("ScreenGamePanel")
        .field("brokenSprites", &ScreenGamePanel::brokenSprites)
        .field("snakeAnim", &ScreenGamePanel::snakeAnim)
        .field("brokenClip", &ScreenGamePanel::brokenClip)
        .op("ShowBroken", &ScreenGamePanel::ShowBroken);
}
