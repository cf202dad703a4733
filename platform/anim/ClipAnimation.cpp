// ClipAnimation: plays one named keyframe clip at a time, sampling its tracks onto node
// properties every frame and running its events as their times are crossed.
#include "platform/anim/ClipAnimation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <limits>

#include "platform/anim/SpriteRenderer.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pb {

namespace {

// Turns a clip's keys into node state. play() sorts the keys, applies time 0 and fires the events
// there; update() then advances time_, samples the tracks and fires the events in the interval
// just crossed. Sampling goes from sample() through applyTrack() and sampleKeys() to a setter on
// the node or a component. Handlers may stop or replace the clip in mid-frame, so play() numbers
// each run in plays_ and fireEvents() reports when its run is over. Intervals exclude their lower
// bound; this one lies below every finite time, so that events at 0 are included.
constexpr float kBeforeStart = -std::numeric_limits<float>::infinity();

bool alwaysSteps(const std::string& prop) { return prop == "sprite" || prop == "active"; }

// False leaves out untouched. Text that the Color type cannot convert counts as no colour instead
// of throwing out of the frame's sampling.
bool toColor(const Value& v, Color& out) {
    if (v.is<Color>()) {
        out = v.as<Color>();
        return true;
    }
    if (v.is<glm::vec3>()) {
        // [r, g, b] in the layout, 0 to 255 like its colours, opaque.
        glm::vec3 c = v.as<glm::vec3>() / 255.f;
        out = {c.r, c.g, c.b, 1};
        return true;
    }
    if (v.is<std::string>()) {
        try {
            out = typeOf<Color>().convert(v).as<Color>();
            return true;
        } catch (const ReflectError&) {
        }
    }
    return false;
}

Color mix(const Color& a, const Color& b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k,
            a.a + (b.a - a.a) * k};
}

// Between two keys of the same kind; anything else holds the first until the second is reached.
Value interpolate(const Value& a, const Value& b, float k, bool colour) {
    // Tried first because colour keys may differ in kind, one text and the other a vec3 on the 0
    // to 255 scale; both become Color before mixing.
    if (colour) {
        Color ca, cb;
        if (toColor(a, ca) && toColor(b, cb)) return mix(ca, cb, k);
    }
    if (a.isNumber() && b.isNumber()) return a.toFloat() + (b.toFloat() - a.toFloat()) * k;
    if (a.is<glm::vec2>() && b.is<glm::vec2>())
        return glm::mix(a.as<glm::vec2>(), b.as<glm::vec2>(), k);
    if (a.is<glm::vec3>() && b.is<glm::vec3>())
        return glm::mix(a.as<glm::vec3>(), b.as<glm::vec3>(), k);
    return k < 1 ? a : b;
}

Value sampleKeys(const AnimTrack& tr, float t) {
    const auto& keys = tr.keys;
    // Needs at least one key, which sample() checks. Outside the keys the nearest end value holds,
    // and these two returns also ensure that next below is neither the first key nor end().
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Last key at or before t; keys are kept sorted by play().
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float x, const AnimKey& k) { return x < k.time; });
    // With keys at 0, 1 and 3 and t = 1.5, b is the key at 3, a the one at 1, and the fraction is
    // 0.5 / 2 = 0.25. Where two keys share a time, a is the later in the list, which gives a jump.
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    if (tr.step || alwaysSteps(tr.property) || b.time <= a.time) return a.value;
    return interpolate(a.value, b.value, (t - a.time) / (b.time - a.time), tr.property == "color");
}

glm::vec3 withVector(glm::vec3 current, const Value& v) {
    if (v.is<glm::vec3>()) return v.as<glm::vec3>();
    if (v.is<glm::vec2>()) return {v.as<glm::vec2>(), current.z};
    return current;
}

// Only the first of Image, Text and SpriteRenderer found is coloured, even if the node has
// several.
void setColor(Node* n, const Color& c) {
    if (auto* img = n->getComponent<Image>())
        img->color = c;
    else if (auto* txt = n->getComponent<Text>())
        txt->color = c;
    else if (auto* sr = n->getComponent<SpriteRenderer>())
        sr->color = c;
}

void setAlpha(Node* n, float a) {
    if (auto* img = n->getComponent<Image>())
        img->color.a = a;
    else if (auto* txt = n->getComponent<Text>())
        txt->color.a = a;
    else if (auto* sr = n->getComponent<SpriteRenderer>())
        sr->color.a = a;
}

// Stable, so keys with equal times keep their listed order, on which jumps in sampleKeys() depend.
// sample() on a clip never played takes the keys as they stand.
void sortKeys(AnimClip& c) {
    auto byTime = [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; };
    for (auto& tr : c.tracks)
        if (!std::is_sorted(tr.keys.begin(), tr.keys.end(), byTime))
            std::stable_sort(tr.keys.begin(), tr.keys.end(), byTime);
}

}  // namespace

const AnimClip* ClipAnimation::clip(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

const AnimClip* ClipAnimation::current() const {
    return current_ >= 0 && current_ < int(clips.size()) ? &clips[current_] : nullptr;
}

bool ClipAnimation::isPlaying(const std::string& name) const {
    if (playing_.empty()) return false;
    return name.empty() || name == playing_;
}

bool ClipAnimation::play(const std::string& name) {
    int index = -1;
    for (int i = 0; i < int(clips.size()); ++i)
        if (clips[i].name == name) {
            index = i;
            break;
        }
    if (index < 0) {
        Log::warning(fmt::format("ClipAnimation {}: no clip \"{}\"",
                                 node() ? node()->path() : std::string("?"), name));
        return false;
    }
    AnimClip& c = clips[index];
    sortKeys(c);
    // Numbered before the events run: a handler at time 0 that calls play() raises plays_ again,
    // and fireEvents() then drops the rest of this run's events. The result is true even so.
    unsigned play = ++plays_;
    current_ = index;
    playing_ = c.name;
    time_ = 0;
    sample(c, 0);
    fireEvents(c, kBeforeStart, 0, play);
    return true;
}

// Pictures are grouped by node across all clips, each listed once in first-seen order. A node
// whose keys give no picture still gets an entry, with an empty list.
std::vector<std::pair<Node*, std::vector<Picture*>>> ClipAnimation::spriteFrames() {
    std::vector<std::pair<Node*, std::vector<Picture*>>> out;
    for (const AnimClip& c : clips) {
        for (const AnimTrack& tr : c.tracks) {
            if (tr.property != "sprite") continue;
            Node* n = tr.node ? tr.node : node();
            if (!n) continue;
            auto it = std::find_if(out.begin(), out.end(), [n](auto& e) { return e.first == n; });
            if (it == out.end()) it = out.insert(out.end(), {n, {}});
            for (const AnimKey& k : tr.keys)
                if (Picture* p = picture(k.value);
                    p && std::find(it->second.begin(), it->second.end(), p) == it->second.end())
                    it->second.push_back(p);
        }
    }
    return out;
}

// Keeps current_ and time_, so rewind() still works afterwards, and leaves ended_ alone: a play
// stopped midway does not count as finished.
void ClipAnimation::stop() { playing_.clear(); }

// Applies the pose without firing events. If the clip is playing, events at exactly 0 stay silent,
// because the next update() starts from an exclusive 0.
void ClipAnimation::rewind() {
    time_ = 0;
    if (const AnimClip* c = current()) sample(*c, 0);
}

void ClipAnimation::start() {
    // Someone may already have chosen a clip (a state machine, a panel's set-up): keep it.
    if (!playOnStart.empty() && playing_.empty()) play(playOnStart);
}

void ClipAnimation::update(float dt) {
    const AnimClip* cp = current();
    if (playing_.empty() || !cp) return;
    const AnimClip& c = *cp;
    const unsigned play = plays_;
    const float length = c.length;
    float from = time_;
    float to = time_ + dt;

    if (c.loop) {
        if (length <= 0) return;  // nothing to advance through
        // Walk the passes crossed in this frame; each wrap starts a pass at time 0.
        int passes = 0;
        // With length 1, time_ 0.9 and dt 0.3, to is 1.2: events in (0.9, 1] fire, to becomes 0.2,
        // events at 0 fire, and the code after the loop samples 0.2 and fires (0, 0.2].
        while (to >= length) {
            // Bounds the work when dt is huge against length: the remaining passes are skipped
            // together with their events, and only the place within the pass is kept.
            if (++passes > 1000) {
                to = std::fmod(to, length);
                break;
            }
            if (!fireEvents(c, from, length, play)) return;
            to -= length;
            from = kBeforeStart;
            if (!fireEvents(c, from, 0, play)) return;
            from = 0;
        }
        time_ = to;
        sample(c, time_);
        fireEvents(c, from, to, play);
        return;
    }

    if (to < length) {
        time_ = to;
        sample(c, time_);
        fireEvents(c, from, to, play);
        return;
    }
    time_ = std::max(length, 0.f);
    sample(c, time_);
    if (!fireEvents(c, from, time_, play)) return;
    // Stopped before the end handlers run, so that they may play this clip or another.
    playing_.clear();
    ended_ = play;
    auto handlers = c.onEnd;
    for (auto& h : handlers)
        if (h) h();
}

// Due events are collected first and run in time order, equal times in listed order. The run is
// checked after each handler, not just each event, so that nothing more of an ended run is called.
bool ClipAnimation::fireEvents(const AnimClip& c, float from, float to, unsigned play) {
    std::vector<const AnimEvent*> due;
    for (auto& e : c.events)
        if (e.time > from && e.time <= to) due.push_back(&e);
    if (due.empty()) return true;
    std::stable_sort(due.begin(), due.end(),
                     [](const AnimEvent* a, const AnimEvent* b) { return a->time < b->time; });
    for (const AnimEvent* e : due) {
        auto calls = e->call;
        for (auto& h : calls) {
            if (h) h();
            if (plays_ != play || playing_.empty()) return false;
        }
    }
    return true;
}

// Tracks apply in list order, so a later one wins: an alpha track after a color track sets the
// final alpha, while one before it is overwritten by the colour's own.
void ClipAnimation::sample(const AnimClip& c, float t) {
    for (auto& tr : c.tracks)
        if (!tr.keys.empty()) applyTrack(tr, t);
}

Picture* ClipAnimation::picture(const Value& v) {
    if (v.is<Object*>()) return dynamic_cast<Picture*>(v.as<Object*>());
    if (!v.is<std::string>()) return nullptr;
    const std::string& path = v.as<std::string>();
    if (path.empty()) return nullptr;
    // Failed loads are cached as null too, so a missing picture is looked up and warned about once
    // per component, not every frame.
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        Picture* p = Resources::loadPicture(path);
        if (!p) Log::warning(fmt::format("ClipAnimation: no picture \"{}\"", path));
        it = pictures_.emplace(path, p).first;
    }
    return it->second;
}

void ClipAnimation::applyTrack(const AnimTrack& tr, float t) {
    Node* n = tr.node ? tr.node : node();
    if (!n) return;
    Value v = sampleKeys(tr, t);
    const std::string& p = tr.property;

    if (p == "position") {
        n->setLocalPosition(withVector(n->localPosition(), v));
    } else if (p == "position.x" || p == "position.y" || p == "position.z") {
        if (!v.isNumber()) return;
        glm::vec3 pos = n->localPosition();
        // The last letter picks the component: 'x' gives 0, 'y' 1 and 'z' 2. The other two keep
        // the node's current values.
        pos[p.back() - 'x'] = v.toFloat();
        n->setLocalPosition(pos);
    } else if (p == "rotation") {
        glm::vec3 e = n->localEuler();
        if (v.isNumber())
            e.z = v.toFloat();
        else
            e = withVector(e, v);
        n->setLocalEuler(e);
    } else if (p == "scale") {
        if (v.isNumber())
            n->setLocalScale(glm::vec3(v.toFloat()));
        else
            n->setLocalScale(withVector(n->localScale(), v));
    } else if (p == "color") {
        Color c;
        if (toColor(v, c)) setColor(n, c);
    } else if (p == "alpha") {
        if (v.isNumber()) setAlpha(n, v.toFloat());
    } else if (p == "fill") {
        if (auto* img = n->getComponent<Image>(); img && v.isNumber())
            img->fillAmount = v.toFloat();
    } else if (p == "sprite") {
        Picture* pic = picture(v);
        if (auto* img = n->getComponent<Image>())
            img->sprite = pic;
        else if (auto* sr = n->getComponent<SpriteRenderer>())
            sr->sprite = pic;
    } else if (p == "active") {
        bool on = v.is<bool>() ? v.as<bool>() : v.toInt() != 0;
        // Set only on a change, so that a track holding one value does not call setActive() on
        // every sample.
        if (n->activeSelf() != on) n->setActive(on);
    }
}

}  // namespace pb
