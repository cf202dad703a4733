// Registration of the runtime layer's own component types, structs and enumerations with the type
// registry. Each area registers its own; registerPlatformTypes() calls them all, once.
#pragma once

namespace pb {

void registerPlatformTypes();  // idempotent

void registerCoreTypes();  // Component, Node-level properties
void registerUiTypes();  // Canvas, Image, Text, Button, Toggle, Slider, ScrollContent, EventTrigger
void registerAnimTypes();   // ClipAnimation and its structs, StateMachine, ParticleEmitter,
                            // SpriteRenderer
void registerAudioTypes();  // AudioSource

}  // namespace pb
