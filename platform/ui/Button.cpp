// Button: runs its click handlers; the event system decides when a press became a click.
#include "platform/ui/Button.h"

namespace pb {

void Button::click() {
    if (!interactable) return;
    // A handler may add or clear listeners (a panel rebinding itself): run the list as it was.
    std::vector<Callback> handlers = onClick;
    for (auto& h : handlers)
        if (h) h();
}

}  // namespace pb
