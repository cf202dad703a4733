// Panel registry and switching. A switch in progress does not block another request: each runs
// to its own end, and the panel initialised last stays shown.
#include "shell/PanelManager.h"

#include <string>

#include "host/Constant.h"
#include "platform/anim/Tween.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/Renderer.h"
#include "shell/AudioManager.h"

// Gathers the panels under the canvas into a map keyed by their type, then switches between them.
// Both OpenPanel overloads meet in open, which turns down the current or an unregistered type,
// swaps at once on the first call and starts a fade coroutine afterwards. Either way the swap
// hides all panels, records the new type and then runs Init, which shows the chosen one again.
PanelManager* PanelManager::instance = nullptr;

PanelManager& PanelManager::get() {
    // Never awoken, so its registry stays empty; never destroyed, as a component may not outlive
    // the engine.
    static auto* none = new PanelManager;
    return instance ? *instance : *none;
}

PanelManager::~PanelManager() { pb::releaseInstance(instance, this); }

void PanelManager::awake() {
    pb::claimInstance(instance, this, pb::InstancePolicy::FirstStays);

    // The walk reaches later siblings first, so of two siblings sharing a thisType the later one
    // is registered and the earlier skipped. Entries already in panelDic before awake take
    // precedence over both.
    for (pb::Node* n : FindAllChildren<PanelBase>(canvas)) {
        PanelBase* panel = n->getComponent<PanelBase>();
        if (panelDic.count(panel->thisType)) continue;  // the first one collected wins
        panelDic[panel->thisType] = panel;
        pb::Log::log("检测到未自动添加的板");
    }
}

std::vector<pb::Node*> PanelManager::FindAllChildren(pb::Node* parent,
                                                     const pb::ComponentType& type) {
    std::vector<pb::Node*> found;
    walk(parent, [&](pb::Node* n) {
        if (n->getComponent(type)) found.push_back(n);
    });
    return found;
}

void PanelManager::OpenPanel(PanelType type) { open(type, nullptr); }

void PanelManager::OpenPanel(PanelType type, int index) { open(type, &index); }

void PanelManager::open(PanelType type, const int* index) {
    if (type == nowOpenPanel) {
        pb::Log::error("出错了");
        return;
    }
    // Nothing in the program asks for a panel that is not there; refuse rather than hide them all.
    if (!panelDic.count(type)) {
        pb::Log::error("未注册的面板：" + pb::typeOf<PanelType>().enumName(int(type)));
        return;
    }
    if (isFirstOpen) {
        hideAllPanels();
        nowOpenPanel = type;
        initPanel(type, index);
        AudioManager::get().StopVoice();
        isFirstOpen = false;
        pb::Log::log("首次打开面板不淡入淡出");
        return;
    }
    startRoutine(index ? fadeLerp(0.5f, type, *index) : fadeLerp(0.5f, type));
}

void PanelManager::hideAllPanels() {
    for (auto& [t, panel] : panelDic)
        if (panel) panel->node()->setActive(false);
}

void PanelManager::preparePanel(PanelType type) {
    auto it = panelDic.find(type);
    if (it != panelDic.end() && it->second) pb::Renderer::prepare(*it->second->node());
}

void PanelManager::initPanel(PanelType type, const int* index) {
    auto it = panelDic.find(type);
    if (it == panelDic.end() || !it->second) return;
    if (index)
        it->second->Init(*index);
    else
        it->second->Init();
}

pb::Routine PanelManager::fadeLerp(float durationTime, PanelType type) {
    return fade(durationTime, type, false, 0);
}

pb::Routine PanelManager::fadeLerp(float durationTime, PanelType type, int index) {
    return fade(durationTime, type, true, index);
}

pb::Routine PanelManager::fade(float durationTime, PanelType type, bool withIndex, int index) {
    const float half = durationTime * 0.5f;
    // The pictures of the panel being opened are rasterised while the overlay covers the screen.
    preparePanel(type);
    if (jumpFade) {
        jumpFade->node()->setActive(true);
        jumpFade->color.a = 0;
        pb::Tween::alpha(jumpFade, 1, half);
    }
    co_await pb::seconds(half);

    // Full cover: swap the panels behind the overlay.
    if (jumpFade) pb::Tween::alpha(jumpFade, 0, half);
    hideAllPanels();
    nowOpenPanel = type;
    initPanel(type, withIndex ? &index : nullptr);
    co_await pb::seconds(half);

    if (jumpFade) jumpFade->node()->setActive(false);
    Constant::get().changeState(type == PanelType::MainMenuPanel ? 1 : 5);
}
