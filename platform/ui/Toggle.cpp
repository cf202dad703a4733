// Toggle: an on/off value with a checkmark node that mirrors it.
#include "platform/ui/Toggle.h"

#include "platform/core/Node.h"

namespace pb {

void Toggle::setIsOn(bool on) {
    if (on == isOn) return;
    setIsOnWithoutNotify(on);
    // Handlers may rebind the toggle's listeners; run the list as it was when the value changed.
    auto handlers = onValueChanged;
    for (auto& h : handlers)
        if (h) h(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn = on;
    if (checkmark) checkmark->setActive(on);
}

void Toggle::onEnable() {
    // The layout sets isOn directly; show the checkmark to match it.
    if (checkmark) checkmark->setActive(isOn);
}

}  // namespace pb
