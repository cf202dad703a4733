// Registers the bomb simulator's components and its clock enumeration with the type registry.
#include "BlastEffect.h"
#include "BombItem.h"
#include "BoomGamePanel.h"
#include "BoomMenuPanel.h"
#include "Reflect.h"

using namespace pb;

PB_REGISTER_GAME(bomb) {
    static bool done = false;
    if (done) return;
    done = true;

    registerEnum<ClockType>("ClockType", {{"电子钟", 0}, {"指针钟", 1}});

    registerComponent<BoomMenuPanel, PanelBase>("BoomMenuPanel")
        .field("homeBtn", &BoomMenuPanel::homeBtn)
        .op("GameStart", &BoomMenuPanel::GameStart);

    registerComponent<BoomGamePanel, PanelBase>("BoomGamePanel")
        .field("bombs", &BoomGamePanel::bombs)
        .field("timeIndex", &BoomGamePanel::timeIndex)
        .field("levelIndex", &BoomGamePanel::levelIndex)
        .field("startCutDown", &BoomGamePanel::startCutDown)
        .field("explode", &BoomGamePanel::explode)
        .field("lastBtn", &BoomGamePanel::lastBtn)
        .field("nextBtn", &BoomGamePanel::nextBtn)
        .field("returnBtn", &BoomGamePanel::returnBtn)
        .field("boomClip", &BoomGamePanel::boomClip)
        .op("ChangeLevel", &BoomGamePanel::ChangeLevel)
        .op("BtnShow", &BoomGamePanel::BtnShow)
        .op("setTimeIndex", &BoomGamePanel::setTimeIndex)
        .op("timeTool", &BoomGamePanel::timeTool);

    registerComponent<BombItem>("BombItem")
        .field("gamePanel", &BombItem::gamePanel)
        .field("clockType", &BombItem::clockType)
        .field("timeText", &BombItem::timeText)
        .field("addBtn", &BombItem::addBtn)
        .field("deleteBtn", &BombItem::deleteBtn)
        .field("startBtn", &BombItem::startBtn)
        .field("pointerPos", &BombItem::pointerPos)
        .field("startRotZ", &BombItem::startRotZ)
        .field("ruler", &BombItem::ruler)
        .field("hitUI", &BombItem::hitUI)
        .field("startTime", &BombItem::startTime)
        .field("cutDownClip", &BombItem::cutDownClip)
        .field("pointerRotClip", &BombItem::pointerRotClip)
        .field("audioSource", &BombItem::audioSource)
        .op("Init", &BombItem::Init)
        .op("StartDown", &BombItem::StartDown)
        .op("TimeOut", &BombItem::TimeOut)
        .op("HitUI", &BombItem::HitUI)
        .op("ReturnDis", &BombItem::ReturnDis)
        .op("ReturnAngle", &BombItem::ReturnAngle)
        .op("getAngle", &BombItem::getAngle);

    registerComponent<BlastEffect>("BlastEffect")
        .field("flash", &BlastEffect::flash)
        .field("flashTime", &BlastEffect::flashTime)
        .field("shakeTime", &BlastEffect::shakeTime)
        .field("shakeAmplitude", &BlastEffect::shakeAmplitude)
        .field("tapHint", &BlastEffect::tapHint);
}
