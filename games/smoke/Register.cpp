// Registers the smoking simulator's components and enumerations with the type registry.
#include "Reflect.h"
#include "SmokeClick.h"
#include "SmokeDrawLook.h"
#include "SmokeEmberGlow.h"
#include "SmokeEnums.h"
#include "SmokeGamePanel.h"
#include "SmokeItem.h"
#include "SmokeMarkLook.h"
#include "SmokeMenuPanel.h"
#include "SmokeModeLocks.h"
#include "SmokeOfferPreview.h"
#include "SmokeShape.h"

using namespace pb;

PB_REGISTER_GAME(smoke) {
    registerEnum<SmokeColor>("SmokeColor", {{"白", 0},
                                            {"青", 1},
                                            {"绿", 2},
                                            {"黄", 3},
                                            {"红", 4},
                                            {"粉", 5},
                                            {"紫", 6},
                                            {"蓝", 7},
                                            {"碧", 8},
                                            {"橙", 9}});
    registerEnum<SmokeType>(
        "SmokeType",
        {{"Circle", 0}, {"Love", 1}, {"Kiss", 2}, {"Bird", 3}, {"Butterfly", 4}, {"Mushroom", 5}});

    PB_COMPONENT(SmokeItem)
        .PB_REQUIRED(lockImg)
        .PB_FIELDS(levelIndex, isLocked, thisBtn)
        .PB_OPS(CheckLocked, DisLock);

    PB_COMPONENT(SmokeMenuPanel, CoinPanel)
        .PB_REQUIRED(homeBtn, disLockPanel, disLockVideoBtn, disLockCoinBtn, disLockExitBtn,
                     getCoinPanel, coinBtn, getCoinVideoBtn, getCoinExitBtn)
        .PB_FIELDS(smokeItems, nowNeedItem)
        .PB_OPS(OpenDisLoackPanel);

    PB_COMPONENT(SmokeGamePanel, CoinPanel)
        .PB_REQUIRED(returnBtn, getCoinBtn, getCoinExitBtn, getCoinVideoBtn, BG_Btn, backGround,
                     colorBtn, levelBtn, exitContainBtn, containVideoBtn, containCoinBtn,
                     containerFill, lungFill, rewardArrow, smokeEffct, mushroomSmoke,
                     getTypeExitBtn, getTypeVideoBtn, getTypeCoinBtn)
        .PB_FIELDS(getCoinPanel, BG_Index, bgSprites, colorChangePanel, nowColor, levelSprites,
                   getContainPanel, containFullTime, containTimeIndex, lungFullTime, lungTimeIndex,
                   smokeModes, nowType, isSmoking, isBreath, rewardPosDic, rewardFillDic,
                   rewardIndex, circleSmoke, circleSmoke1, circleSmoke2, loveSmoke, kissSmoke,
                   birdSmoke, butterflySmoke, nowPlaySmokeAnim, thisSource, xiqiClip, huqiClip,
                   chokeClip, getTypePanel, needPayType)
        .PB_OPS(SmokeOn, SmokeOff, ChangeColor, ChangeType, ReloadRewardIndex, ChangeNowAnimColor);

    PB_COMPONENT(SmokeShape)
        .PB_FIELDS(lifeTime, rise, drift, wobble, wobbleRate, startScale, endScale, flutter,
                   flutterRate, spin, fadeFrom, image, timeIndex);

    PB_COMPONENT(SmokeModeLocks).PB_FIELDS(lockMarks);
    PB_COMPONENT(SmokeClick).PB_OPS(Click);
    PB_COMPONENT(SmokeOfferPreview).PB_FIELDS(panel, shapeSprites, image);
    PB_COMPONENT(SmokeDrawLook)
        .PB_FIELDS(panel, glow, caption, idleText, drawText, breathText, pressedScale);
    PB_COMPONENT(SmokeEmberGlow)
        .PB_FIELDS(panel, tips, tints, restAlpha, drawAlpha, flickerRate, image);
    PB_COMPONENT(SmokeMarkLook).PB_FIELDS(panel, waitColor, readyColor, readyScale, image);
}
