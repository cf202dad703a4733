// The smoking simulator's enumerations, stored as 32-bit integers; the colour names are Chinese.
#pragma once

#include "platform/core/EnumNames.h"

// Colour given to the smoke of a good exhale and to the puff.
PB_ENUM(SmokeColor,
        白,   // white
        青,   // cyan
        绿,   // green
        黄,   // yellow
        红,   // red
        粉,   // pink
        紫,   // purple
        蓝,   // blue (shown in the same colour as cyan)
        碧,   // jade
        橙);  // orange

// Shape of the smoke shown by a good exhale; every shape but the circle is bought once.
PB_ENUM(SmokeType, Circle, Love, Kiss, Bird, Butterfly, Mushroom);
