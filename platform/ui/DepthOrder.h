// A drawing-order hint for a model that turns in 3D: its children are drawn last to first while
// its back faces the viewer, so the parts on the far side of a solid model stay behind.
#pragma once

#include "platform/core/Component.h"

namespace pb {

class DepthOrder : public Component {};

}  // namespace pb
