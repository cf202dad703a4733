// The panel manager's registry as the tools see it from outside (the headless tour, the monkey):
// read through the type registry, so it needs no header of the shell.
#pragma once

#include <string>
#include <vector>

namespace pb {
class Component;
struct ComponentType;
}  // namespace pb

namespace pb::app {

struct RegisteredPanel {
    int value;
    std::string name;
    Component* component;
};

struct PanelRegistry {
    Component* manager = nullptr;
    const ComponentType* type = nullptr;
    int open = -1;
    std::vector<RegisteredPanel> panels;
};

// As it stands; empty when there is no single manager yet.
PanelRegistry readPanelRegistry();
bool isRegistered(const PanelRegistry& r, int panel);
// The name of the panel open now; "" when there is no single manager.
std::string openPanelName();

}  // namespace pb::app
