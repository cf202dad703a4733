// Registration of the core's own types with the type registry. Each part registers its own
// (ui/RegisterUi.h, anim/RegisterAnim.h, audio/AudioSource.h); platform/Registration.h calls
// them all.
#pragma once

namespace pb {

void registerCoreTypes();  // Component, Node-level properties

}  // namespace pb
