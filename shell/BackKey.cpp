// The back key clicks the open panel's return button (its "returnBtn", or "homeBtn" on the
// choosers that call it so), when that button is shown and can be pressed.
#include "shell/BackKey.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "shell/PanelManager.h"

void BackKey::update(float) {
    if (!pb::Engine::get().input.keyDown(pb::Key::Back)) return;
    PanelManager* pm = &PanelManager::get();
    // While panels are being switched the overlay covers them: the key waits like a finger would.
    if (pm->jumpFade && pm->jumpFade->node()->activeInHierarchy()) return;
    auto it = pm->panelDic.find(pm->nowOpenPanel);
    if (it == pm->panelDic.end() || !it->second || !it->second->node()->activeInHierarchy()) return;
    PanelBase* panel = it->second;
    const pb::ComponentType* type = panel->componentType();
    if (!type) return;
    for (const char* name : {"returnBtn", "homeBtn"}) {
        const pb::FieldInfo* field = type->field(name);
        if (!field) continue;
        auto* button = dynamic_cast<pb::Button*>(field->on(panel).get().toObject());
        if (button && button->node()->activeInHierarchy() && button->interactable) {
            button->click();
            return;
        }
    }
}

void registerBackKeyType() { PB_COMPONENT(BackKey); }
