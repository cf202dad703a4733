// The smoking simulator's enumerations, stored as 32-bit integers; the colour names are Chinese.
#pragma once

#include <cstdint>

// Colour given to the smoke of a good exhale and to the puff.
enum class SmokeColor : std::int32_t {
    白 = 0,  // white
    青 = 1,  // cyan
    绿 = 2,  // green
    黄 = 3,  // yellow
    红 = 4,  // red
    粉 = 5,  // pink
    紫 = 6,  // purple
    蓝 = 7,  // blue (shown in the same colour as cyan)
    碧 = 8,  // jade
    橙 = 9,  // orange
};

// Shape of the smoke shown by a good exhale; every shape but the circle is bought once.
enum class SmokeType : std::int32_t {
    Circle = 0,
    Love = 1,
    Kiss = 2,
    Bird = 3,
    Butterfly = 4,
    Mushroom = 5,
};
