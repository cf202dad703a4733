// Registers the bomb simulator's components and its clock enumeration with the type registry,
// fields in their declaration order.
#include "games/bomb/BlastEffect.h"
#include "games/bomb/BombItem.h"
#include "games/bomb/BoomGamePanel.h"
#include "games/bomb/BoomMenuPanel.h"
#include "games/bomb/CountdownBlink.h"
#include "games/bomb/FrameWarmer.h"
#include "platform/core/Reflect.h"

using namespace pb;

PB_REGISTER_GAME(bomb) {
    PB_COMPONENT(BoomMenuPanel, PanelBase).PB_REQUIRED(homeBtn).PB_OPS(GameStart);

    PB_COMPONENT(BoomGamePanel, PanelBase)
        .PB_REQUIRED(bombs)
        .PB_FIELDS(timeIndex, levelIndex, startCutDown)
        .PB_REQUIRED(explode, lastBtn, nextBtn, returnBtn)
        .PB_FIELDS(boomClip)
        .PB_OPS(ChangeLevel, BtnShow, setTimeIndex, timeTool);

    // A digital bomb has no hand and a dial no buttons: only the panel link is always there.
    PB_COMPONENT(BombItem)
        .PB_REQUIRED(gamePanel)
        .PB_FIELDS(clockType, timeText, addBtn, deleteBtn, startBtn, pointerPos, startRotZ, ruler,
                   hitUI, startTime, cutDownClip, pointerRotClip, audioSource)
        .PB_OPS(Init, StartDown, TimeOut, HitUI, ReturnDis, ReturnAngle, getAngle);

    PB_COMPONENT(CountdownBlink).PB_REQUIRED(gamePanel, lamp).PB_FIELDS(onPart, restAlpha);

    PB_COMPONENT(FrameWarmer).PB_REQUIRED(gamePanel, anim);

    PB_COMPONENT(BlastEffect)
        .PB_FIELDS(flash, flashTime, shakeTime, shakeAmplitude, tapHint, picture, pictureShakeTime,
                   pictureAmplitude);
}
