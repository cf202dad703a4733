// Registers the components of this game with the type registry.
void registerScreenTypes() {}
