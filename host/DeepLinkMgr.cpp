// Both loops re-test their conditions once per frame. A stopped reward loop notices at its next
// resume (its number is no longer the running one) and ends there, so it never shows a prompt.
#include "host/DeepLinkMgr.h"

#include "host/ClickRewardPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/Canvas.h"

DeepLinkMgr* DeepLinkMgr::instance = nullptr;

DeepLinkMgr::~DeepLinkMgr() { pb::releaseInstance(instance, this); }

void DeepLinkMgr::awake() {
    // A later stage's twin goes: the kept manager and its panels stay.
    if (!pb::claimInstance(instance, this, pb::InstancePolicy::FirstStays)) return;
    pb::Engine::get().keepAcrossStages(node());
}

void DeepLinkMgr::start() {
    isEnable = false;
    // The host may have turned prompts on before this first frame (its call-backs are delivered
    // first in a frame): that request stands.
    if (hostSwitch_ > 0) isEnable = true;
    const glm::vec2 screen = pb::Engine::get().screenSize();
    isLandscape = screen.x > screen.y;
    StartRewardRoutine();
}

void DeepLinkMgr::onDisable() { StopRewardRoutine(); }

void DeepLinkMgr::StartRewardRoutine() {
    if (rewardRoutine != 0) return;
    rewardRoutine = ++loopsStarted_;
    startRoutine(RewardLoop(rewardRoutine));
}

void DeepLinkMgr::StopRewardRoutine() { rewardRoutine = 0; }

void DeepLinkMgr::EnablePrompts() {
    pb::Log::log("奖励提示已开启");
    isEnable = true;
    hostSwitch_ = 1;
}

void DeepLinkMgr::DisablePrompts() {
    pb::Log::log("奖励提示已关闭");
    isEnable = false;
    hostSwitch_ = -1;
}

void DeepLinkMgr::ShowPanel() {
    currentPanel = isLandscape ? rewardPanelPair.rewardPanel_L : rewardPanelPair.rewardPanel_P;
    if (!currentPanel) {
        pb::Log::warning("当前方向的奖励面板未赋值");
        return;
    }
    // The panel sits on its own layer under this node, hidden while no prompt is up. A panel
    // elsewhere is shown alone: the nodes above it are not this manager's to show.
    if (ownLayer(currentPanel))
        for (pb::Node* n = currentPanel->parent(); n != node(); n = n->parent()) n->setActive(true);
    currentPanel->setActive(true);
    if (auto* panel = currentPanel->getComponent<ClickRewardPanel>())
        panel->OpenPanel();
    else
        pb::Log::warning("ClickRewardPanel 脚本未挂在面板");
}

bool DeepLinkMgr::ownLayer(const pb::Node* panel) const {
    if (!panel || panel == node()) return false;
    for (const pb::Node* n = panel->parent(); n; n = n->parent())
        if (n == node()) return true;
    return false;
}

void DeepLinkMgr::update(float /*dt*/) {
    // Once no prompt is up the layers between this node and its panels are hidden again, so that
    // the stage's own canvas is the only one shown; while one is up its canvas follows the
    // screen. Nodes outside this manager's subtree are never touched.
    for (pb::Node* panel : {rewardPanelPair.rewardPanel_L, rewardPanelPair.rewardPanel_P})
        if (ownLayer(panel) && panel->activeSelf()) {
            for (pb::Node* n = panel->parent(); n != node(); n = n->parent())
                if (auto* canvas = n->getComponent<pb::Canvas>())
                    canvas->fitToScreen(pb::Engine::get().screenSize());
            return;
        }
    for (pb::Node* panel : {rewardPanelPair.rewardPanel_L, rewardPanelPair.rewardPanel_P})
        if (ownLayer(panel))
            for (pb::Node* n = panel->parent(); n != node(); n = n->parent())
                if (n->activeSelf()) n->setActive(false);
}

bool DeepLinkMgr::panelGone() const { return !currentPanel || !currentPanel->activeSelf(); }

pb::Routine DeepLinkMgr::RewardLoop(int loop) {
    auto stopped = [this, loop] { return rewardRoutine != loop; };
    auto enabledOrStopped = [this, stopped] { return isEnable || stopped(); };
    auto panelGoneOrStopped = [this, stopped] { return panelGone() || stopped(); };
    for (;;) {
        co_await pb::until(enabledOrStopped);
        if (stopped()) co_return;
        co_await pb::seconds(timer);
        if (stopped()) co_return;
        pb::Log::log("开始显示奖励面板");
        if (!isEnable) continue;
        ShowPanel();
        co_await pb::until(panelGoneOrStopped);
        if (stopped()) co_return;
    }
}

pb::Routine DeepLinkMgr::VideoLoop() {
    auto gone = [this] { return panelGone(); };
    for (;;) {
        co_await pb::seconds(5.f);
        pb::Log::log("弹激励");
        ShowPanel();
        co_await pb::until(gone);
    }
}
