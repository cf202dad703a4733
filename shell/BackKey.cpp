// The back key closes the topmost shown pop-up of the open panel, else clicks the panel's return
// button (its "returnBtn", or "homeBtn" on the choosers that call it so) when that button is
// shown and can be pressed; on the main menu it asks for a second press, then quits through the
// bridge's exit where that quits the app (test mode, the Android host), else directly.
#include "shell/BackKey.h"

#include "host/Constant.h"
#include "platform/core/Engine.h"
#include "platform/core/Platform.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "shell/BackClose.h"
#include "shell/Notice.h"
#include "shell/PanelManager.h"

namespace {

// The last shown pop-up in drawing order: the one on top.
BackClose* topPopup(pb::Node* panel) {
    BackClose* top = nullptr;
    panel->visit([&](pb::Node& n) {
        if (auto* c = n.getComponent<BackClose>(); c && c->enabled() && n.activeInHierarchy())
            top = c;
    });
    return top;
}

bool clickReturn(PanelBase* panel) {
    const pb::ComponentType* type = panel->componentType();
    if (!type) return false;
    for (const char* name : {"returnBtn", "homeBtn"}) {
        const pb::FieldInfo* field = type->field(name);
        if (!field) continue;
        auto* button = dynamic_cast<pb::Button*>(field->on(panel).get().toObject());
        if (button && button->node()->activeInHierarchy() && button->interactable) {
            button->click();
            return true;
        }
    }
    return false;
}

void quit() {
    Constant* bridge = Constant::instance;
    if (bridge && (bridge->isTest || pb::Platform::running() == pb::RunningPlatform::Android))
        bridge->exit();
    else
        pb::Platform::quit();
}

}  // namespace

void BackKey::update(float dt) {
    if (exitLeft_ > 0) exitLeft_ -= dt;
    PanelManager* pm = &PanelManager::get();
    // The question belongs to the main menu: leaving it (a game opened) takes it back.
    if (exitLeft_ > 0 && pm->nowOpenPanel != PanelType::MainMenuPanel) {
        exitLeft_ = 0;
        if (Notice::instance) Notice::instance->Hide(exitMessage);
    }
    if (!pb::Engine::get().input.keyDown(pb::Key::Back)) return;
    // While panels are being switched the overlay covers them: the key waits like a finger would.
    if (pm->jumpFade && pm->jumpFade->node()->activeInHierarchy()) return;
    auto it = pm->panelDic.find(pm->nowOpenPanel);
    if (it == pm->panelDic.end() || !it->second || !it->second->node()->activeInHierarchy()) return;
    PanelBase* panel = it->second;
    // Only two presses in a row on the main menu quit.
    const bool armed = exitLeft_ > 0;
    exitLeft_ = 0;
    if (BackClose* popup = topPopup(panel->node())) {
        popup->Close();
        return;
    }
    if (clickReturn(panel) || pm->nowOpenPanel != PanelType::MainMenuPanel) return;
    if (armed) {
        quit();
        return;
    }
    exitLeft_ = exitWindow;
    Notice::say(exitMessage);
}

void registerBackKeyType() { PB_COMPONENT(BackKey).PB_FIELDS(exitMessage, exitWindow); }
