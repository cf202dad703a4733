// Registers the broken-screen prank's components with the type registry.
#include "Reflect.h"
#include "games/screen/ScreenGamePanel.h"
#include "games/screen/ScreenMenuPanel.h"

using namespace pb;

void registerScreenTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    registerComponent<ScreenMenuPanel, PanelBase>("ScreenMenuPanel")
        .field("homeBtn", &ScreenMenuPanel::homeBtn)
        .op("GameStart", &ScreenMenuPanel::GameStart);

    registerComponent<ScreenGamePanel, PanelBase>("ScreenGamePanel")
        .field("levelIndex", &ScreenGamePanel::levelIndex)
        .field("imgSprites", &ScreenGamePanel::imgSprites)
        .field("brokenSprites", &ScreenGamePanel::brokenSprites)
        .field("levelImg", &ScreenGamePanel::levelImg)
        .field("nextBtn", &ScreenGamePanel::nextBtn)
        .field("lastBtn", &ScreenGamePanel::lastBtn)
        .field("returnBtn", &ScreenGamePanel::returnBtn)
        .field("startBtn", &ScreenGamePanel::startBtn)
        .field("timeList", &ScreenGamePanel::timeList)
        .field("isTouchMode", &ScreenGamePanel::isTouchMode)
        .field("waitTime", &ScreenGamePanel::waitTime)
        .field("timeText", &ScreenGamePanel::timeText)
        .field("touchToggle", &ScreenGamePanel::touchToggle)
        .field("waitTimeToggle", &ScreenGamePanel::waitTimeToggle)
        .field("playUIs", &ScreenGamePanel::playUIs)
        .field("brokenFade", &ScreenGamePanel::brokenFade)
        .field("doubleClickTime", &ScreenGamePanel::doubleClickTime)
        .field("waitBroken", &ScreenGamePanel::waitBroken)
        .field("waitIndex", &ScreenGamePanel::waitIndex)
        .field("snakeAnim", &ScreenGamePanel::snakeAnim)
        .field("brokenClip", &ScreenGamePanel::brokenClip)
        .field("isBroken", &ScreenGamePanel::isBroken)
        .op("ChangeTouchMode", &ScreenGamePanel::ChangeTouchMode)
        .op("ChangeWaitTimeMode", &ScreenGamePanel::ChangeWaitTimeMode)
        .op("ListSwtich", &ScreenGamePanel::ListSwtich)
        .op("ChangeTimeNum", &ScreenGamePanel::ChangeTimeNum)
        .op("ShowBroken", &ScreenGamePanel::ShowBroken);
}
