// Registers the lie detector's panel and its answer enumeration with the type registry.
#include "games/lie/LieGamePanel.h"
#include "platform/core/Reflect.h"

using namespace pb;

PB_REGISTER_GAME(lie) {
    PB_COMPONENT(LieGamePanel, PanelBase)
        .PB_REQUIRED(titleText, scanningImg, btns, returnBtn)
        .PB_FIELDS(initCloseObjects, initOpenObjects, timeIndex, touchTime, isTouching,
                   isPlayingAnim, scanSource, scanSE, analyseSE, answerSE, restClip)
        .PB_OPS(touchBtnDown, touchBtnUp, RandomAnswer)
        // A timed routine: calling it starts it on the panel.
        .op("waitTimeShowText", &LieGamePanel::startWaitTimeShowText);
}
