// Reads the panel manager's registry through the type registry.
#include "scenario/PanelRegistry.h"

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "scenario/Refs.h"

namespace pb::scn {

// Finds the live components of one registered type and, when there is exactly one, copies its open
// panel and its panel map into a plain snapshot. The early returns leave manager null, and
// openPanelName relies on that to give an empty string. The snapshot does not own the components
// it points to.
PanelRegistry readPanelRegistry() {
    PanelRegistry r;
    const ComponentType* t = TypeRegistry::get().find("PanelManager");
    if (!t) return r;
    std::vector<Component*> found = liveComponents(*t);
    r.live = int(found.size());
    if (found.size() != 1) return r;
    const FieldInfo* now = t->field("nowOpenPanel");
    const FieldInfo* dic = t->field("panelDic");
    // Checked before manager is set, so a non-null manager means both fields were found.
    if (!now || !dic || !dic->address || !dic->type->keys) return r;
    r.manager = found[0];
    r.type = t;
    r.nowOpen = now;
    r.open = now->on(r.manager).get().toInt();
    void* addr = dic->address(r.manager);
    for (const Value& k : dic->type->keys(addr)) {
        void* slot = dic->type->find(addr, k);
        Object* o = slot ? dic->type->element->get(slot).toObject() : nullptr;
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
    // An open value without a map entry is given as its number.
    return std::to_string(r.open);
}

}  // namespace pb::scn
