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
    static bool done = false;
    if (done) return;
    done = true;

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

    registerComponent<SmokeItem>("SmokeItem")
        .field("levelIndex", &SmokeItem::levelIndex)
        .field("isLocked", &SmokeItem::isLocked)
        .field("lockImg", &SmokeItem::lockImg)
        .field("thisBtn", &SmokeItem::thisBtn)
        .op("CheckLocked", &SmokeItem::CheckLocked)
        .op("DisLock", &SmokeItem::DisLock);

    registerComponent<SmokeMenuPanel, CoinPanel>("SmokeMenuPanel")
        .field("smokeItems", &SmokeMenuPanel::smokeItems)
        .field("nowNeedItem", &SmokeMenuPanel::nowNeedItem)
        .field("homeBtn", &SmokeMenuPanel::homeBtn)
        .field("disLockPanel", &SmokeMenuPanel::disLockPanel)
        .field("disLockVideoBtn", &SmokeMenuPanel::disLockVideoBtn)
        .field("disLockCoinBtn", &SmokeMenuPanel::disLockCoinBtn)
        .field("disLockExitBtn", &SmokeMenuPanel::disLockExitBtn)
        .field("getCoinPanel", &SmokeMenuPanel::getCoinPanel)
        .field("coinBtn", &SmokeMenuPanel::coinBtn)
        .field("getCoinVideoBtn", &SmokeMenuPanel::getCoinVideoBtn)
        .field("getCoinExitBtn", &SmokeMenuPanel::getCoinExitBtn)
        .op("OpenDisLoackPanel", &SmokeMenuPanel::OpenDisLoackPanel);

    registerComponent<SmokeGamePanel, CoinPanel>("SmokeGamePanel")
        .field("returnBtn", &SmokeGamePanel::returnBtn)
        .field("getCoinBtn", &SmokeGamePanel::getCoinBtn)
        .field("getCoinPanel", &SmokeGamePanel::getCoinPanel)
        .field("getCoinExitBtn", &SmokeGamePanel::getCoinExitBtn)
        .field("getCoinVideoBtn", &SmokeGamePanel::getCoinVideoBtn)
        .field("BG_Btn", &SmokeGamePanel::BG_Btn)
        .field("BG_Index", &SmokeGamePanel::BG_Index)
        .field("backGround", &SmokeGamePanel::backGround)
        .field("bgSprites", &SmokeGamePanel::bgSprites)
        .field("colorBtn", &SmokeGamePanel::colorBtn)
        .field("colorChangePanel", &SmokeGamePanel::colorChangePanel)
        .field("nowColor", &SmokeGamePanel::nowColor)
        .field("levelSprites", &SmokeGamePanel::levelSprites)
        .field("levelBtn", &SmokeGamePanel::levelBtn)
        .field("getContainPanel", &SmokeGamePanel::getContainPanel)
        .field("exitContainBtn", &SmokeGamePanel::exitContainBtn)
        .field("containVideoBtn", &SmokeGamePanel::containVideoBtn)
        .field("containCoinBtn", &SmokeGamePanel::containCoinBtn)
        .field("containerFill", &SmokeGamePanel::containerFill)
        .field("containFullTime", &SmokeGamePanel::containFullTime)
        .field("containTimeIndex", &SmokeGamePanel::containTimeIndex)
        .field("lungFill", &SmokeGamePanel::lungFill)
        .field("lungFullTime", &SmokeGamePanel::lungFullTime)
        .field("lungTimeIndex", &SmokeGamePanel::lungTimeIndex)
        .field("smokeModes", &SmokeGamePanel::smokeModes)
        .field("nowType", &SmokeGamePanel::nowType)
        .field("isSmoking", &SmokeGamePanel::isSmoking)
        .field("isBreath", &SmokeGamePanel::isBreath)
        .field("rewardPosDic", &SmokeGamePanel::rewardPosDic)
        .field("rewardFillDic", &SmokeGamePanel::rewardFillDic)
        .field("rewardIndex", &SmokeGamePanel::rewardIndex)
        .field("rewardArrow", &SmokeGamePanel::rewardArrow)
        .field("smokeEffct", &SmokeGamePanel::smokeEffct)
        .field("circleSmoke", &SmokeGamePanel::circleSmoke)
        .field("circleSmoke1", &SmokeGamePanel::circleSmoke1)
        .field("circleSmoke2", &SmokeGamePanel::circleSmoke2)
        .field("loveSmoke", &SmokeGamePanel::loveSmoke)
        .field("kissSmoke", &SmokeGamePanel::kissSmoke)
        .field("birdSmoke", &SmokeGamePanel::birdSmoke)
        .field("butterflySmoke", &SmokeGamePanel::butterflySmoke)
        .field("mushroomSmoke", &SmokeGamePanel::mushroomSmoke)
        .field("nowPlaySmokeAnim", &SmokeGamePanel::nowPlaySmokeAnim)
        .field("thisSource", &SmokeGamePanel::thisSource)
        .field("xiqiClip", &SmokeGamePanel::xiqiClip)
        .field("huqiClip", &SmokeGamePanel::huqiClip)
        .field("chokeClip", &SmokeGamePanel::chokeClip)
        .field("getTypePanel", &SmokeGamePanel::getTypePanel)
        .field("getTypeExitBtn", &SmokeGamePanel::getTypeExitBtn)
        .field("getTypeVideoBtn", &SmokeGamePanel::getTypeVideoBtn)
        .field("getTypeCoinBtn", &SmokeGamePanel::getTypeCoinBtn)
        .field("needPayType", &SmokeGamePanel::needPayType)
        .op("SmokeOn", &SmokeGamePanel::SmokeOn)
        .op("SmokeOff", &SmokeGamePanel::SmokeOff)
        .op("ChangeColor", &SmokeGamePanel::ChangeColor)
        .op("ChangeType", &SmokeGamePanel::ChangeType)
        .op("ReloadRewardIndex", &SmokeGamePanel::ReloadRewardIndex)
        .op("ChangeNowAnimColor", &SmokeGamePanel::ChangeNowAnimColor);

    registerComponent<SmokeShape>("SmokeShape")
        .field("lifeTime", &SmokeShape::lifeTime)
        .field("rise", &SmokeShape::rise)
        .field("drift", &SmokeShape::drift)
        .field("wobble", &SmokeShape::wobble)
        .field("wobbleRate", &SmokeShape::wobbleRate)
        .field("startScale", &SmokeShape::startScale)
        .field("endScale", &SmokeShape::endScale)
        .field("flutter", &SmokeShape::flutter)
        .field("flutterRate", &SmokeShape::flutterRate)
        .field("spin", &SmokeShape::spin)
        .field("fadeFrom", &SmokeShape::fadeFrom)
        .field("image", &SmokeShape::image)
        .field("timeIndex", &SmokeShape::timeIndex);

    registerComponent<SmokeModeLocks>("SmokeModeLocks")
        .field("lockMarks", &SmokeModeLocks::lockMarks);
    registerComponent<SmokeDrawLook>("SmokeDrawLook")
        .field("panel", &SmokeDrawLook::panel)
        .field("glow", &SmokeDrawLook::glow)
        .field("caption", &SmokeDrawLook::caption)
        .field("idleText", &SmokeDrawLook::idleText)
        .field("drawText", &SmokeDrawLook::drawText)
        .field("breathText", &SmokeDrawLook::breathText)
        .field("pressedScale", &SmokeDrawLook::pressedScale);
    registerComponent<SmokeEmberGlow>("SmokeEmberGlow")
        .field("panel", &SmokeEmberGlow::panel)
        .field("tips", &SmokeEmberGlow::tips)
        .field("tints", &SmokeEmberGlow::tints)
        .field("restAlpha", &SmokeEmberGlow::restAlpha)
        .field("drawAlpha", &SmokeEmberGlow::drawAlpha)
        .field("flickerRate", &SmokeEmberGlow::flickerRate)
        .field("image", &SmokeEmberGlow::image);
    registerComponent<SmokeMarkLook>("SmokeMarkLook")
        .field("panel", &SmokeMarkLook::panel)
        .field("waitColor", &SmokeMarkLook::waitColor)
        .field("readyColor", &SmokeMarkLook::readyColor)
        .field("readyScale", &SmokeMarkLook::readyScale)
        .field("image", &SmokeMarkLook::image);
    registerComponent<SmokeClick>("SmokeClick").op("Click", &SmokeClick::Click);
    registerComponent<SmokeOfferPreview>("SmokeOfferPreview")
        .field("panel", &SmokeOfferPreview::panel)
        .field("shapeSprites", &SmokeOfferPreview::shapeSprites)
        .field("image", &SmokeOfferPreview::image);
}
