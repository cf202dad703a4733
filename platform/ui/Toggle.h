// An on/off control: a click flips isOn and runs the value-changed handlers with the new value.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace pb {

class Toggle : public Component {
  public:
    bool isOn = false;
    bool interactable = true;
    Node* checkmark = nullptr;  // shown while on, when set
    std::vector<std::function<void(bool)>> onValueChanged;

    void addListener(std::function<void(bool)> f) { onValueChanged.push_back(std::move(f)); }
    void setIsOn(bool on);  // runs the handlers when the value changes
    void setIsOnWithoutNotify(bool on);
    void click() {
        if (interactable) setIsOn(!isOn);
    }
    void onEnable() override;
};

}  // namespace pb
