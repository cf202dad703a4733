// Registers the host bridge, its callback receiver, the host-dependent buttons, the reward
// prompts and the start-up notice with the type registry.
#include "Engine.h"
#include "Reflect.h"
#include "host/ButtonMgr.h"
#include "host/ButtonRow.h"
#include "host/ClickRewardPanel.h"
#include "host/Constant.h"
#include "host/DeepLinkMgr.h"
#include "host/Health.h"
#include "host/RewardNode.h"

using namespace pb;

void registerHostTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    registerComponent<Constant>("Constant")
        .field("isTest", &Constant::isTest)
        .field("nStatus", &Constant::nStatus)
        .field("bAdProj", &Constant::bAdProj)
        .field("bReward", &Constant::bReward)
        .field("nPlan", &Constant::nPlan)
        .field("sChannel", &Constant::sChannel)
        .field("nAge", &Constant::nAge)
        .field("rewardEvent", &Constant::rewardEvent)
        .field("kefuEmail", &Constant::kefuEmail)
        .op("changeState", &Constant::changeState)
        .op("openVideo", &Constant::openVideo)
        .op("getStatus", &Constant::getStatus)
        .op("getAdProj", &Constant::getAdProj)
        .op("getReward", &Constant::getReward)
        .op("getChannel", &Constant::getChannel)
        .op("getRuanZhu", &Constant::getRuanZhu)
        .op("getSoftware", &Constant::getSoftware)
        .op("getAge", &Constant::getAge)
        .op("getPlan", &Constant::getPlan)
        .op("moreGame", &Constant::moreGame)
        .op("clickYS", &Constant::clickYS)
        .op("clickKF", &Constant::clickKF)
        .op("exit", &Constant::exit)
        .op("showTip", &Constant::showTip)
        .op("wuchu", &Constant::wuchu)
        .op("openNativeIcon", &Constant::openNativeIcon)
        .op("closeNativeIcon", &Constant::closeNativeIcon)
        .op("androidJni", &Constant::androidJni);

    registerComponent<RewardNode>("RewardNode").op("RewardSuccess", &RewardNode::RewardSuccess);

    registerEnum<ButtonMgr::BTN>("BTN", {{"REWARD", 0},
                                         {"MOREGAME", 2},
                                         {"YINSI", 3},
                                         {"KEFU", 4},
                                         {"EXIT", 5},
                                         {"AGE", 6},
                                         {"LANG", 7},
                                         {"INSTALL", 8},
                                         {"NATIVEICON", 9}});
    registerComponent<ButtonMgr>("ButtonMgr")
        .field("name", &ButtonMgr::name)
        .field("btn", &ButtonMgr::btn)
        .op("clickReward", &ButtonMgr::clickReward)
        .op("changeLang", &ButtonMgr::changeLang);

    registerComponent<ButtonRow>("ButtonRow").field("spacing", &ButtonRow::spacing);

    registerComponent<Health>("Health")
        .field("health", &Health::health)
        .field("NextScene", &Health::NextScene)
        .op("DownHealth", &Health::DownHealth);
    Engine::get().addStartupHook(&Health::Initialize);

    registerStruct<rewardPre>("rewardPre")
        .member("rewardPanel_L", &rewardPre::rewardPanel_L)
        .member("rewardPanel_P", &rewardPre::rewardPanel_P);
    registerComponent<DeepLinkMgr>("DeepLinkMgr")
        .field("timer", &DeepLinkMgr::timer)
        .field("isEnable", &DeepLinkMgr::isEnable)
        .field("isLandscape", &DeepLinkMgr::isLandscape)
        .field("rewardPanelPair", &DeepLinkMgr::rewardPanelPair)
        .field("rewardRoutine", &DeepLinkMgr::rewardRoutine)
        .field("currentPanel", &DeepLinkMgr::currentPanel)
        .op("StartRewardRoutine", &DeepLinkMgr::StartRewardRoutine)
        .op("StopRewardRoutine", &DeepLinkMgr::StopRewardRoutine)
        .op("ShowPanel", &DeepLinkMgr::ShowPanel)
        // A timed routine: calling it starts it on the manager.
        .op("VideoLoop", &DeepLinkMgr::startVideoLoop)
        .op("EnablePrompts", &DeepLinkMgr::EnablePrompts)
        .op("DisablePrompts", &DeepLinkMgr::DisablePrompts);

    registerComponent<ClickRewardPanel>("ClickRewardPanel")
        .field("playAnim", &ClickRewardPanel::playAnim)
        .field("sliderValue", &ClickRewardPanel::sliderValue)
        .field("clickBtn", &ClickRewardPanel::clickBtn)
        .field("ClickValue", &ClickRewardPanel::ClickValue)
        .property<float>(
            "clickValue", [](ClickRewardPanel& p) { return p.clickValue(); },
            [](ClickRewardPanel& p, float v) { p.setClickValue(v); })
        .op("Init", &ClickRewardPanel::Init)
        .op("OpenPanel", &ClickRewardPanel::OpenPanel)
        .op("ClosePanel", &ClickRewardPanel::ClosePanel);
}
