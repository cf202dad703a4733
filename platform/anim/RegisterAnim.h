// Registration of the animation part's types with the type registry.
#pragma once

namespace pb {

// ClipAnimation and its structs, StateMachine, ParticleEmitter, SpriteRenderer, Ease
void registerAnimTypes();

}  // namespace pb
