// Registers the lie detector's panel and its answer enumeration with the type registry.
#include "Reflect.h"
#include "games/lie/LieGamePanel.h"

using namespace pb;

PB_REGISTER_GAME(lie) {
    static bool done = false;
    if (done) return;
    done = true;

    registerEnum<LieAnswer>("LieAnswer", {{"实话", 0}, {"不确定", 1}, {"谎言", 2}});

    registerComponent<LieGamePanel, PanelBase>("LieGamePanel")
        .field("titleText", &LieGamePanel::titleText)
        .field("initCloseObjects", &LieGamePanel::initCloseObjects)
        .field("initOpenObjects", &LieGamePanel::initOpenObjects)
        .field("timeIndex", &LieGamePanel::timeIndex)
        .field("touchTime", &LieGamePanel::touchTime)
        .field("isTouching", &LieGamePanel::isTouching)
        .field("scanningImg", &LieGamePanel::scanningImg)
        .field("btns", &LieGamePanel::btns)
        .field("isPlayingAnim", &LieGamePanel::isPlayingAnim)
        .field("returnBtn", &LieGamePanel::returnBtn)
        .field("scanSource", &LieGamePanel::scanSource)
        .field("scanSE", &LieGamePanel::scanSE)
        .field("analyseSE", &LieGamePanel::analyseSE)
        .field("answerSE", &LieGamePanel::answerSE)
        .field("restClip", &LieGamePanel::restClip)
        .op("touchBtnDown", &LieGamePanel::touchBtnDown)
        .op("touchBtnUp", &LieGamePanel::touchBtnUp)
        .op("RandomAnswer", &LieGamePanel::RandomAnswer)
        // A timed routine: calling it starts it on the panel.
        .op("waitTimeShowText", &LieGamePanel::startWaitTimeShowText);
}
