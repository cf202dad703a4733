// Registers the runtime layer's types and every subsystem's, once.
#include "app/Registration.h"

#include "platform/Registration.h"

namespace pb {

void registerAllTypes() {
    registerPlatformTypes();
    // Bases before the types derived from them: the shell's panel base before the menu and games.
    registerHostTypes();
    registerShellTypes();
    registerMenuTypes();
    registerGameTypes();
}

}  // namespace pb
