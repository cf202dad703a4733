// Reads the panel manager's registry through the type registry.
#include "app/PanelRegistry.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Reflect.h"

namespace pb::app {

// Walks the stage for live components of the manager type and, when exactly one exists, copies its
// open value and its dictionary's entries into a snapshot. The lookups below scan such a snapshot
// by value; it does not follow later changes, so read it again after a panel opens.
PanelRegistry readPanelRegistry() {
    PanelRegistry r;
    const ComponentType* t = TypeRegistry::get().find("PanelManager");
    Node* stage = Engine::get().stage();
    if (!t || !stage) return r;
    std::vector<Component*> found;
    stage->visit([&](Node& n) {
        if (n.destroyed()) return;
        for (const auto& c : n.components())
            if (c->componentType() && c->componentType()->isA(*t)) found.push_back(c.get());
    });
    // Two managers count like none: the manager stays null and open stays -1.
    if (found.size() != 1) return r;
    const FieldInfo* now = t->field("nowOpenPanel");
    const FieldInfo* dic = t->field("panelDic");
    // Checked before anything is filled in, so a non-null manager means both fields were found.
    if (!now || !dic || !dic->address || !dic->type->keys) return r;
    r.manager = found[0];
    r.type = t;
    r.open = now->on(r.manager).get().toInt();
    void* addr = dic->address(r.manager);
    for (const Value& k : dic->type->keys(addr)) {
        void* slot = dic->type->find(addr, k);
        Object* o = slot ? dic->type->element->get(slot).toObject() : nullptr;
        // A key whose slot holds no component is still listed, with a null component, and so
        // counts as registered.
        r.panels.push_back(
            {k.toInt(), dic->type->key->enumName(k.toInt()), dynamic_cast<Component*>(o)});
    }
    return r;
}

bool isRegistered(const PanelRegistry& r, int panel) {
    for (const auto& p : r.panels)
        if (p.value == panel) return true;
    return false;
}

std::string openPanelName() {
    PanelRegistry r = readPanelRegistry();
    if (!r.manager) return {};
    for (const auto& p : r.panels)
        if (p.value == r.open) return p.name;
    // An open value without an entry comes back as digits: 7 gives "7".
    return std::to_string(r.open);
}

}  // namespace pb::app
