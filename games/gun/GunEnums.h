// The gun model's enumerations, stored as 32-bit integers; their value names are Chinese.
#pragma once

#include "platform/core/EnumNames.h"

// Which shot sound a gun plays.
PB_ENUM(GunType,
        能量枪,        // energy gun
        重型机枪,      // heavy machine gun
        重型突击步枪,  // heavy assault rifle
        步枪MMA);      // rifle MMA

// Burst type of a gun; set per gun in the layout, read by no logic.
PB_ENUM(GunShootType,
        单发枪,     // single-shot gun
        二连发枪);  // two-shot burst gun

PB_ENUM(ShootMode,
        单发模式,   // single-shot mode
        连发模式);  // continuous mode
