// An animation state machine: boolean parameters, states that each play a clip of the node's
// ClipAnimation, transitions on parameter values or at a clip's end. A state's end event calls
// bound operations (a gun's ShootEnd). Hidden, it returns to its entry state.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Value.h"

namespace pb {

class ClipAnimation;

struct SMTransition {
    std::string to;
    std::string param;   // "" for none
    bool value = true;   // the parameter value that takes the transition
    bool atEnd = false;  // only once the state's clip has ended
};

struct SMState {
    std::string name;
    std::string clip;  // "" for none: the state counts as ended at once
    std::vector<SMTransition> transitions;
    std::vector<Callback> onEnd;  // the clip's end event, once per entry
};

class StateMachine : public Component {
  public:
    std::string entry;  // "" for the first state
    std::vector<SMState> states;
    std::vector<std::string> parameters;
    ClipAnimation* animation = nullptr;  // nullptr: the one on this node

    void setBool(const std::string& name, bool v);
    bool getBool(const std::string& name) const;
    // Every parameter with its value (the scenario driver reads param.NAME through getBool).
    const std::map<std::string, bool>& params() const { return params_; }
    const std::string& state() const { return state_; }
    void enter(const std::string& name);

    void awake() override;
    void onEnable() override;
    void update(float dt) override;
    void onDisable() override;

  private:
    const SMState* find(const std::string& name) const;
    const std::string& entryName() const;
    std::map<std::string, bool> params_;
    std::string state_;
    bool endFired_ = false;
    bool ended_ = false;          // the current state's clip has run to its end
    unsigned play_ = 0;           // the ClipAnimation play this state waits on
    unsigned entries_ = 0;        // counts enter() calls, to notice one made from a handler
    bool enterOnEnable_ = false;  // back to the entry state at the next show
};

}  // namespace pb
