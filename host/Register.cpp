// Registers the host bridge, its callback receiver, the host-dependent buttons, the reward
// prompts and the start-up notice with the type registry, and the notice's start-up hook.
#include "host/ButtonMgr.h"
#include "host/ButtonRow.h"
#include "host/ClickRewardPanel.h"
#include "host/Constant.h"
#include "host/DeepLinkMgr.h"
#include "host/Health.h"
#include "host/RewardNode.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

void registerHostTypes() {
    PB_COMPONENT(Constant)
        .PB_FIELDS(isTest, nStatus, bAdProj, bReward, nPlan, sChannel, nAge, rewardEvent, kefuEmail)
        .PB_OPS(changeState, openVideo, getStatus, getAdProj, getReward, getChannel, getRuanZhu,
                getSoftware, getAge, getPlan, moreGame, clickYS, clickKF, exit, showTip, wuchu,
                openNativeIcon, closeNativeIcon, androidJni);

    // The one operation the host side calls back by name.
    PB_COMPONENT(RewardNode).PB_HOST_CALLBACK(RewardSuccess);

    PB_COMPONENT(ButtonMgr).PB_FIELDS(name, btn).PB_OPS(clickReward, changeLang);
    PB_COMPONENT(ButtonRow).PB_FIELDS(spacing);

    PB_COMPONENT(Health).PB_FIELDS(health, NextScene).PB_OPS(DownHealth);
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        pb::Engine::get().addStartupHook(&Health::Initialize);
    }

    PB_STRUCT(rewardPre).PB_MEMBERS(rewardPanel_L, rewardPanel_P);
    PB_COMPONENT(DeepLinkMgr)
        .PB_FIELDS(timer, isEnable, isLandscape, rewardPanelPair, rewardRoutine, currentPanel)
        .PB_OPS(StartRewardRoutine, StopRewardRoutine, ShowPanel)
        // A timed routine: calling it starts it on the manager.
        .op("VideoLoop", &DeepLinkMgr::startVideoLoop)
        // The host's switch for the prompts.
        .PB_HOST_CALLBACK(EnablePrompts)
        .PB_HOST_CALLBACK(DisablePrompts);

    PB_COMPONENT(ClickRewardPanel)
        .PB_FIELDS(playAnim, sliderValue, clickBtn, ClickValue)
        .PB_PROPERTY(clickValue, setClickValue)
        .PB_OPS(Init, OpenPanel, ClosePanel);
}
