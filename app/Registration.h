// Registers every component type of the program: the runtime layer's and each subsystem's.
#pragma once

namespace pb {
void registerAllTypes();  // idempotent
}

// Each subsystem folder registers its own components in its Register.cpp.
void registerShellTypes();
void registerHostTypes();
void registerMenuTypes();
void registerScreenTypes();
void registerSnakeTypes();
void registerLieTypes();
void registerGunTypes();
