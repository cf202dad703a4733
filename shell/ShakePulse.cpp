// The shake switch is the only gate: the pulse goes out whatever the sound settings are.
#include "shell/ShakePulse.h"

#include "platform/core/Vibration.h"
#include "shell/GameManager.h"

void shakePulse(int ms) {
    if (GameManager::get().shakeSwtich) pb::Vibration::pulse(ms);
}
