// Registration of the core's types.
#include "platform/core/Registration.h"

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace pb {

void registerCoreTypes() {
    PB_COMPONENT(Component).property<bool>(
        "enabled", [](Component& c) { return c.enabled(); },
        [](Component& c, bool on) { c.setEnabled(on); });
}

}  // namespace pb
