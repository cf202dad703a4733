// Registers the smoking simulator's components and enumerations with the type registry.
#include "games/smoke/SmokeBurnDown.h"
#include "games/smoke/SmokeClick.h"
#include "games/smoke/SmokeDrawLook.h"
#include "games/smoke/SmokeEmberGlow.h"
#include "games/smoke/SmokeEnums.h"
#include "games/smoke/SmokeGamePanel.h"
#include "games/smoke/SmokeItem.h"
#include "games/smoke/SmokeMarkLook.h"
#include "games/smoke/SmokeMenuPanel.h"
#include "games/smoke/SmokeModeLocks.h"
#include "games/smoke/SmokeOfferPreview.h"
#include "games/smoke/SmokeShape.h"
#include "platform/core/Reflect.h"

using namespace pb;

// Each component's chain alternates plain and required groups, so a new member belongs at its
// declared position even if that splits a group.
PB_REGISTER_GAME(smoke) {
    // Fields in the order of the classes; the references the layout must set are required.
    PB_COMPONENT(SmokeItem)
        .PB_FIELDS(levelIndex, isLocked)
        .PB_REQUIRED(lockImg)
        .PB_FIELDS(thisBtn)
        .PB_OPS(CheckLocked, DisLock);

    // Everything but nowNeedItem is required here.
    PB_COMPONENT(SmokeMenuPanel, CoinPanel)
        .PB_REQUIRED(smokeItems)
        .PB_FIELDS(nowNeedItem)
        .PB_REQUIRED(homeBtn, disLockPanel, disLockVideoBtn, disLockCoinBtn, disLockExitBtn,
                     getCoinPanel, coinBtn, getCoinVideoBtn, getCoinExitBtn)
        .PB_OPS(OpenDisLoackPanel);

    // levelSprites, levelBtn and containerFill are also read from outside the panel: SmokeBurnDown
    // finds the current item by looking up levelBtn's sprite in levelSprites and takes the
    // remaining amount from containerFill's fill. Changing what any of them holds changes that
    // picture too. rewardPosDic and rewardFillDic carry no length rule here.
    PB_COMPONENT(SmokeGamePanel, CoinPanel)
        .PB_REQUIRED(returnBtn, getCoinBtn, getCoinPanel, getCoinExitBtn, getCoinVideoBtn, BG_Btn)
        .PB_FIELDS(BG_Index)
        .PB_REQUIRED(backGround, bgSprites, colorBtn, colorChangePanel)
        .PB_FIELDS(nowColor)
        .PB_REQUIRED(levelSprites, levelBtn, getContainPanel, exitContainBtn, containVideoBtn,
                     containCoinBtn, containerFill)
        .PB_FIELDS(containFullTime, containTimeIndex)
        .PB_REQUIRED(lungFill)
        .PB_FIELDS(lungFullTime, lungTimeIndex)
        .PB_REQUIRED(smokeModes)
        .PB_FIELDS(nowType, isSmoking, isBreath, rewardPosDic, rewardFillDic, rewardIndex)
        .PB_REQUIRED(rewardArrow, smokeEffct, circleSmoke, circleSmoke1, circleSmoke2, loveSmoke,
                     kissSmoke, birdSmoke, butterflySmoke, mushroomSmoke)
        .PB_FIELDS(nowPlaySmokeAnim, thisSource)
        .PB_REQUIRED(xiqiClip, huqiClip, chokeClip, getTypePanel, getTypeExitBtn, getTypeVideoBtn,
                     getTypeCoinBtn)
        .PB_FIELDS(needPayType)
        .PB_OPS(SmokeOn, SmokeOff, ChangeColor, ChangeType, ReloadRewardIndex, ChangeNowAnimColor);

    // No reference is required, image included, and timeIndex is registered next to the settings.
    PB_COMPONENT(SmokeShape)
        .PB_FIELDS(lifeTime, rise, drift, wobble, wobbleRate, startScale, endScale, flutter,
                   flutterRate, spin, fadeFrom, image, timeIndex);

    // lockMarks is neither required nor tied to the length of another list.
    PB_COMPONENT(SmokeModeLocks).PB_FIELDS(lockMarks);
    // No fields, only the operation.
    PB_COMPONENT(SmokeClick).PB_OPS(Click);
    // Here image may be left unset, unlike the one in SmokeBurnDown.
    PB_COMPONENT(SmokeOfferPreview).PB_REQUIRED(panel, shapeSprites).PB_FIELDS(image);
    // Only panel must be set; glow, caption and hint are optional for the layout.
    PB_COMPONENT(SmokeDrawLook)
        .PB_REQUIRED(panel)
        .PB_FIELDS(glow, caption, hint, idleText, drawText, breathText, pressedScale);
    // tips and tints must be equally long, while burntTips is left out of that rule and may differ
    // in length.
    PB_COMPONENT(SmokeEmberGlow)
        .PB_REQUIRED(panel)
        .PB_FIELDS(tips, burntTips, tints, restAlpha, drawAlpha, flickerRate, image)
        .PB_SAME_LENGTH(tips, tints);

    // One index picks an item's entry in both fill lists, so they must match in length. They are
    // not tied to the panel's levelSprites: an item past their end is simply shown whole.
    PB_COMPONENT(SmokeBurnDown)
        .PB_REQUIRED(panel, image)
        .PB_FIELDS(fullFill, emptyFill)
        .PB_SAME_LENGTH(fullFill, emptyFill);
    // image is the only reference here that may be left unset.
    PB_COMPONENT(SmokeMarkLook)
        .PB_REQUIRED(panel)
        .PB_FIELDS(waitColor, readyColor, readyScale, image);
}
