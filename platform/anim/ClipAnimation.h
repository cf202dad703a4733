// Named keyframe clips on node properties (position, rotation, scale, colour, alpha, sprite,
// shown), with events that call bound operations at a time or at the clip's end.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Value.h"

namespace pb {

struct AnimKey {
    float time = 0;
    Value value;  // number, vec2/vec3, colour, picture path or bool, by the track's property
};

struct AnimTrack {
    Node* node = nullptr;  // nullptr: the animation's own node
    // "position", "position.x", "position.y", "position.z", "rotation" (Euler z, or vec3),
    // "scale" (uniform number, or vector), "color", "alpha", "fill", "sprite", "active"
    std::string property;
    bool step = false;  // hold each key instead of interpolating (sprite and active always step)
    std::vector<AnimKey> keys;
};

struct AnimEvent {
    float time = 0;
    std::vector<Callback> call;
};

struct AnimClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
    std::vector<Callback> onEnd;  // runs when a non-looping clip reaches its end
};

class ClipAnimation : public Component {
  public:
    std::vector<AnimClip> clips;
    std::string playOnStart;  // clip to play when first shown, "" for none

    bool play(const std::string& name);  // from the start; false when there is no such clip
    void stop();                         // stays where it is
    void rewind();                       // back to time 0 of the current clip (applied)
    bool isPlaying(const std::string& name = "") const;
    const std::string& playingClip() const { return playing_; }  // "" when none plays
    const AnimClip* clip(const std::string& name) const;
    float time() const { return time_; }
    void sample(const AnimClip& c, float t);  // applies the clip at time t
    // The pictures that sprite tracks put on nodes, per node: what the renderer rasterises ahead
    // of a panel showing.
    std::vector<std::pair<Node*, std::vector<Picture*>>> spriteFrames();

    // Each play() gets a new number; finished(n) tells whether that play ran to its end (a state
    // machine waits on its own play this way, whatever else plays the clips later).
    unsigned playCount() const { return plays_; }
    bool finished(unsigned play) const { return play != 0 && ended_ == play; }

    void start() override;
    void update(float dt) override;

  private:
    const AnimClip* current() const;
    // Runs the events with from < time <= to (from < 0: time 0 included); false when a handler
    // stopped this play or started another.
    bool fireEvents(const AnimClip& c, float from, float to, unsigned play);
    void applyTrack(const AnimTrack& tr, float t);
    Picture* picture(const Value& v);

    int current_ = -1;  // index into clips
    std::string playing_;
    float time_ = 0;
    unsigned plays_ = 0, ended_ = 0;
    std::map<std::string, Picture*> pictures_;  // sprite keys, resolved once
};

}  // namespace pb
