// The states are set without running the toggles' handlers: the pair is driven from a click
// handler, and running them again would flip the pair back.
#include "shell/ToggleLisnerer.h"

void ToggleLisnerer::awake() { thisToggle = getComponent<pb::Toggle>(); }

// A partner on a node never shown yet has not been created: take its toggle when first asked.
pb::Toggle* ToggleLisnerer::toggle() {
    if (!thisToggle) thisToggle = getComponent<pb::Toggle>();
    return thisToggle;
}

bool ToggleLisnerer::ToggleClick() {
    toggle();
    const bool s = thisToggle ? thisToggle->isOn : false;
    if (another) another->ToggleClick(s);
    if (on_Img) on_Img->setActive(!s);
    if (thisToggle) thisToggle->setIsOnWithoutNotify(!s);
    return !s;
}

void ToggleLisnerer::ToggleClick(bool on) {
    toggle();
    if (on_Img) on_Img->setActive(on);
    if (thisToggle) thisToggle->setIsOnWithoutNotify(on);
}
