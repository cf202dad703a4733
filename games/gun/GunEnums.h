// The gun model's enumerations, stored as 32-bit integers; their value names are Chinese.
#pragma once

#include <cstdint>

// Which shot sound a gun plays.
enum class GunType : std::int32_t {
    能量枪 = 0,        // energy gun
    重型机枪 = 1,      // heavy machine gun
    重型突击步枪 = 2,  // heavy assault rifle
    步枪MMA = 3,       // rifle MMA
};

// Burst type of a gun; set per gun in the layout, read by no logic.
enum class GunShootType : std::int32_t {
    单发枪 = 0,    // single-shot gun
    二连发枪 = 1,  // two-shot burst gun
};

enum class ShootMode : std::int32_t {
    单发模式 = 0,  // single-shot mode
    连发模式 = 1,  // continuous mode
};
