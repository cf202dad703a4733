// Registers clip animation, the state machine, particles and sprites with the type registry:
// their fields and structs for the layout, their operations for bindings and scenarios.
#include <functional>

#include "ClipAnimation.h"
#include "ParticleEmitter.h"
#include "Reflect.h"
#include "Registration.h"
#include "SpriteRenderer.h"
#include "StateMachine.h"

namespace pb {

// Ties string names to C++ members through chained builder calls, one chain per type. Structs are
// registered ahead of the component they are grouped with. Members and fields point straight at
// data, properties go through a getter lambda, and operations point at methods. A static flag
// makes each call after the first return at once, so calling it again adds nothing twice.
void registerAnimTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations rather than after them, so even a call made while they are
    // running would return at once.
    done = true;

    // The compiler checks the member pointer but not the string. Renaming a C++ member breaks the
    // build here, while a changed string still compiles and simply registers another name.
    registerStruct<AnimKey>("AnimKey")
        .member("time", &AnimKey::time)
        .member("value", &AnimKey::value);
    registerStruct<AnimTrack>("AnimTrack")
        .member("node", &AnimTrack::node)
        .member("property", &AnimTrack::property)
        .member("step", &AnimTrack::step)
        .member("keys", &AnimTrack::keys);
    registerStruct<AnimEvent>("AnimEvent")
        .member("time", &AnimEvent::time)
        .member("call", &AnimEvent::call);
    registerStruct<AnimClip>("AnimClip")
        .member("name", &AnimClip::name)
        .member("length", &AnimClip::length)
        .member("loop", &AnimClip::loop)
        .member("tracks", &AnimClip::tracks)
        .member("events", &AnimClip::events)
        .member("onEnd", &AnimClip::onEnd);

    // The property "playing" is a string, the result of playingClip(), whereas ParticleEmitter has
    // a bool under the same name. Neither it nor "time" is given a setter.
    registerComponent<ClipAnimation>("ClipAnimation")
        .field("clips", &ClipAnimation::clips)
        .field("playOnStart", &ClipAnimation::playOnStart)
        .property<std::string>("playing", [](ClipAnimation& a) { return a.playingClip(); })
        .property<float>("time", [](ClipAnimation& a) { return a.time(); })
        .op("play", &ClipAnimation::play)
        .op("stop", &ClipAnimation::stop)
        .op("rewind", &ClipAnimation::rewind);

    registerStruct<SMTransition>("SMTransition")
        .member("to", &SMTransition::to)
        .member("param", &SMTransition::param)
        .member("value", &SMTransition::value)
        .member("atEnd", &SMTransition::atEnd);
    registerStruct<SMState>("SMState")
        .member("name", &SMState::name)
        .member("clip", &SMState::clip)
        .member("transitions", &SMState::transitions)
        .member("onEnd", &SMState::onEnd);

    // "state" is the result of m.state() and is separate from the entry field. It is given no
    // setter; enter is registered as an operation instead.
    registerComponent<StateMachine>("StateMachine")
        .field("entry", &StateMachine::entry)
        .field("states", &StateMachine::states)
        .field("parameters", &StateMachine::parameters)
        .field("animation", &StateMachine::animation)
        .property<std::string>("state", [](StateMachine& m) { return m.state(); })
        .op("setBool", &StateMachine::setBool)
        .op("enter", &StateMachine::enter);

    // "count" is taken from the size of particles() on each call of the getter, so there is no
    // second counter to keep in step. The cast turns the container's size into the int the
    // property declares.
    registerComponent<ParticleEmitter>("ParticleEmitter")
        .field("sprite", &ParticleEmitter::sprite)
        .field("startColor", &ParticleEmitter::startColor)
        .field("endColor", &ParticleEmitter::endColor)
        .field("burst", &ParticleEmitter::burst)
        .field("rate", &ParticleEmitter::rate)
        .field("loop", &ParticleEmitter::loop)
        .field("duration", &ParticleEmitter::duration)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("speed", &ParticleEmitter::speed)
        .field("speedJitter", &ParticleEmitter::speedJitter)
        .field("angle", &ParticleEmitter::angle)
        .field("spread", &ParticleEmitter::spread)
        .field("startSize", &ParticleEmitter::startSize)
        .field("endSize", &ParticleEmitter::endSize)
        .field("gravity", &ParticleEmitter::gravity)
        .field("playOnAwake", &ParticleEmitter::playOnAwake)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .property<bool>("playing", [](ParticleEmitter& e) { return e.isPlaying(); })
        .property<int>("count", [](ParticleEmitter& e) { return int(e.particles().size()); })
        .op("play", &ParticleEmitter::play)
        .op("restart", &ParticleEmitter::restart)
        .op("stop", &ParticleEmitter::stop);

    registerComponent<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("size", &SpriteRenderer::size);
}

}  // namespace pb
