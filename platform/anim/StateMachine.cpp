// StateMachine: enters states, plays their clips, runs their end handlers once per entry and
// follows the first transition whose conditions hold.
#include "platform/anim/StateMachine.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/anim/ClipAnimation.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace pb {

// Ties each state to one numbered play of its clip. enter() starts the clip and keeps its number
// in play_; update() asks the ClipAnimation whether that play has finished, runs the end handlers,
// then takes at most one transition. awake() makes the first entry, and after onDisable() the next
// onEnable() makes a fresh one. Handlers may call enter() themselves, which update() notices by
// the change in entries_.
const SMState* StateMachine::find(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const std::string& StateMachine::entryName() const {
    static const std::string none;
    if (!entry.empty() || states.empty()) return entry.empty() ? none : entry;
    return states.front().name;
}

// Inserting tells a first use from a later one, so an undeclared name is warned about once and
// then works like the others.
void StateMachine::setBool(const std::string& name, bool v) {
    auto [it, inserted] = params_.try_emplace(name, v);
    if (inserted) {
        if (std::find(parameters.begin(), parameters.end(), name) == parameters.end())
            Log::warning(fmt::format("StateMachine {}: undeclared parameter \"{}\"",
                                     node() ? node()->path() : std::string("?"), name));
    } else {
        it->second = v;
    }
}

bool StateMachine::getBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

void StateMachine::enter(const std::string& name) {
    const SMState* s = find(name);
    if (!s) {
        Log::warning(fmt::format("StateMachine {}: no state \"{}\"",
                                 node() ? node()->path() : std::string("?"), name));
        return;
    }
    ++entries_;
    state_ = s->name;
    endFired_ = false;
    // Ended is the default: a state without a clip, or whose clip cannot be played, runs its end
    // handlers at the next update() instead of waiting forever.
    ended_ = true;
    play_ = 0;
    if (!animation && node()) animation = getComponent<ClipAnimation>();
    if (!s->clip.empty()) {
        if (!animation)
            Log::warning(fmt::format("StateMachine {}: no ClipAnimation for clip \"{}\"",
                                     node() ? node()->path() : std::string("?"), s->clip));
        else if (animation->play(s->clip)) {
            ended_ = false;
            play_ = animation->playCount();
        }
    }
}

void StateMachine::awake() {
    if (!animation) animation = getComponent<ClipAnimation>();
    // try_emplace keeps a value that setBool() stored before this ran.
    for (auto& p : parameters) params_.try_emplace(p, false);
    enterOnEnable_ = false;
    if (!entryName().empty()) enter(entryName());
}

void StateMachine::onEnable() {
    if (!enterOnEnable_) return;
    enterOnEnable_ = false;
    if (!entryName().empty()) enter(entryName());
}

void StateMachine::onDisable() {
    // Parameters stay as they are: what a half-finished shot means is the game's to decide.
    state_ = entryName();
    endFired_ = false;
    play_ = 0;
    enterOnEnable_ = true;
}

void StateMachine::update(float) {
    const SMState* s = find(state_);
    if (!s) return;
    if (!ended_ && animation && animation->finished(play_)) ended_ = true;
    if (ended_ && !endFired_) {
        // Set before the handlers run, since one that enters a state resets it for that new entry.
        endFired_ = true;
        unsigned before = entries_;
        auto handlers = s->onEnd;
        for (auto& h : handlers)
            if (h) h();
        if (entries_ != before) return;  // a handler chose the next state itself
    }
    // Both conditions must hold, and list order is priority. With neither atEnd nor param, a
    // transition is taken at the first update() that reaches it.
    for (auto& t : s->transitions) {
        if (t.atEnd && !ended_) continue;
        if (!t.param.empty() && getBool(t.param) != t.value) continue;
        enter(t.to);
        return;
    }
}

}  // namespace pb
