// The panel manager's registry as the tools see it from outside (the scenario checks, the headless
// tour, the monkey): read through the type registry, so it needs no header of the shell.
#pragma once

#include <string>
#include <vector>

namespace pb {
class Component;
struct ComponentType;
struct FieldInfo;
}  // namespace pb

namespace pb::scn {

struct RegisteredPanel {
    int value;
    std::string name;
    Component* component;
};

struct PanelRegistry {
    int live = 0;                  // live PanelManager components on the stage
    Component* manager = nullptr;  // set only when exactly one is live and it has a registry
    const ComponentType* type = nullptr;
    const FieldInfo* nowOpen = nullptr;  // the field holding the open panel's type
    int open = -1;
    std::vector<RegisteredPanel> panels;  // in the registry's order
};

// As it stands; without a manager when there is not exactly one.
PanelRegistry readPanelRegistry();
bool isRegistered(const PanelRegistry& r, int panel);
// The name of the panel open now; "" when there is no single manager.
std::string openPanelName();

}  // namespace pb::scn
