// Registration of the runtime layer's types, in dependency order (bases first).
#include "platform/core/Registration.h"

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/core/Tween.h"

namespace pb {

void registerCoreTypes() {
    PB_COMPONENT(Component).property<bool>(
        "enabled", [](Component& c) { return c.enabled(); },
        [](Component& c, bool on) { c.setEnabled(on); });
    registerEnum<Ease>("Ease", {{"Linear", 0},
                                {"InQuad", 1},
                                {"OutQuad", 2},
                                {"InOutQuad", 3},
                                {"InCubic", 4},
                                {"OutCubic", 5},
                                {"InOutCubic", 6},
                                {"InSine", 7},
                                {"OutSine", 8},
                                {"InOutSine", 9},
                                {"OutBack", 10},
                                {"OutBounce", 11}});
}

void registerPlatformTypes() {
    registerCoreTypes();
    registerUiTypes();
    registerAnimTypes();
    registerAudioTypes();
}

}  // namespace pb
