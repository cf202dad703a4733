// Registers the bomb simulator's components and its clock enumeration with the type registry.
#include "BlastEffect.h"
#include "BombItem.h"
#include "BoomGamePanel.h"
#include "BoomMenuPanel.h"
#include "Reflect.h"

using namespace pb;

PB_REGISTER_GAME(bomb) {
    registerEnum<ClockType>("ClockType", {{"电子钟", 0}, {"指针钟", 1}});

    PB_COMPONENT(BoomMenuPanel, PanelBase).PB_FIELDS(homeBtn).PB_OPS(GameStart);

    PB_COMPONENT(BoomGamePanel, PanelBase)
        .PB_REQUIRED(bombs, explode, lastBtn, nextBtn, returnBtn)
        .PB_FIELDS(timeIndex, levelIndex, startCutDown, boomClip)
        .PB_OPS(ChangeLevel, BtnShow, setTimeIndex, timeTool);

    PB_COMPONENT(BombItem)
        .PB_REQUIRED(gamePanel)
        .PB_FIELDS(clockType, timeText, addBtn, deleteBtn, startBtn, pointerPos, ruler, startRotZ,
                   hitUI, startTime, cutDownClip, pointerRotClip, audioSource)
        .PB_OPS(Init, StartDown, TimeOut, HitUI, ReturnDis, ReturnAngle, getAngle);

    PB_COMPONENT(BlastEffect).PB_FIELDS(flash, flashTime, shakeTime, shakeAmplitude, tapHint);
}
