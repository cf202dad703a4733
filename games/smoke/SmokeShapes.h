// The preference-store key that records each smoke shape's unlock.
#pragma once

#include <string>

#include "games/smoke/SmokeEnums.h"

// Each named smoke type has its own fixed string, and because unlocks are stored under these
// strings, changing one would lose sight of unlocks already saved under it.
inline std::string smokeTypeKey(SmokeType t) {
    switch (t) {
        case SmokeType::Circle:
            return "CircleSmoke";
        case SmokeType::Love:
            return "LoveSmoke";
        case SmokeType::Kiss:
            return "KissSmoke";
        case SmokeType::Bird:
            return "BirdSmoke";
        case SmokeType::Butterfly:
            return "ButterflySmoke";
        case SmokeType::Mushroom:
            return "MushroomSmoke";
    }
    // Reached only by a value outside the cases above.
    return {};
}
