// Registers clip animation, the state machine, particles and sprites with the type registry:
// their fields and structs for the layout, their operations for bindings and scenarios.
#include "platform/anim/RegisterAnim.h"

#include <functional>

#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/anim/StateMachine.h"
#include "platform/anim/Tween.h"
#include "platform/core/Reflect.h"

namespace pb {

// Describes the animation types to the registry in one pass: the easing names, then for clips and
// for the state machine the plain structs followed by the component that holds them, then
// particles and sprites. Plain members are exposed directly, while run-time state goes through
// accessors, so writing "playing" or "state" runs the component's own operation instead of storing
// a string.
void registerAnimTypes() {
    // The numbers are the enumerators' positions in Ease, so inserting or reordering one there
    // means renumbering here.
    registerEnum<Ease>("Ease", {{"Linear", 0},
                                {"InQuad", 1},
                                {"OutQuad", 2},
                                {"InOutQuad", 3},
                                {"InCubic", 4},
                                {"OutCubic", 5},
                                {"InOutCubic", 6},
                                {"InSine", 7},
                                {"OutSine", 8},
                                {"InOutSine", 9},
                                {"OutBack", 10},
                                {"OutBounce", 11}});

    PB_STRUCT(AnimKey).PB_MEMBERS(time, value);
    PB_STRUCT(AnimTrack).PB_MEMBERS(node, property, step, keys);
    PB_STRUCT(AnimEvent).PB_MEMBERS(time, call);
    PB_STRUCT(AnimClip).PB_MEMBERS(name, length, loop, tracks, events, onEnd);

    PB_COMPONENT(ClipAnimation)
        .PB_FIELDS(clips, playOnStart)
        // The clip playing ("" when none); setting it plays that clip, "" stops.
        .property<std::string>(
            "playing", [](ClipAnimation& a) { return a.playingClip(); },
            [](ClipAnimation& a, std::string clip) {
                // play() only logs and returns false for an unknown name; here that becomes a
                // ReflectError, so that whoever sets the property learns of it. Setting the name
                // of the clip already playing restarts it.
                if (clip.empty())
                    a.stop();
                else if (!a.play(clip))
                    throw ReflectError("no clip named " + clip);
            })
        .property<float>("time", [](ClipAnimation& a) { return a.time(); })
        .PB_OPS(play, stop, rewind);

    PB_STRUCT(SMTransition).PB_MEMBERS(to, param, value, atEnd);
    PB_STRUCT(SMState).PB_MEMBERS(name, clip, transitions, onEnd);

    // Writing "state" enters that state anew even if it is the current one, which restarts its
    // clip. An unknown name is only logged and the state stays.
    PB_COMPONENT(StateMachine)
        .PB_FIELDS(entry, states, parameters, animation)
        .property<std::string>(
            "state", [](StateMachine& m) { return m.state(); },
            [](StateMachine& m, std::string s) { m.enter(s); })
        .PB_OPS(setBool, enter);

    // "playing" stays true after emission ends until the last live particle is gone.
    PB_COMPONENT(ParticleEmitter)
        .PB_FIELDS(sprite, startColor, endColor, burst, rate, loop, duration, lifetime, speed,
                   speedJitter, angle, spread, startSize, endSize, gravity, playOnAwake,
                   maxParticles)
        .property<bool>("playing", [](ParticleEmitter& e) { return e.isPlaying(); })
        .property<int>("count", [](ParticleEmitter& e) { return int(e.particles().size()); })
        .PB_OPS(play, restart, stop);

    PB_COMPONENT(SpriteRenderer).PB_FIELDS(sprite, color, size);
}

}  // namespace pb
