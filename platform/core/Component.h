// Base of every behaviour on a node. Lifecycle: awake() when the node is first shown (inside the
// show), onEnable() on every show, start() once at the beginning of the next frame, update(dt)
// every frame while shown and enabled, onDisable() when hidden. Routines end on hide.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace pb {

struct ComponentType;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    std::string typeName() const override;
    const ComponentType* componentType() const;

    Node* node() const { return node_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Shown in the hierarchy and enabled: updates run, routines may run.
    bool isActiveAndEnabled() const { return live_; }

    template <class C>
    C* getComponent() const {
        return node_->getComponent<C>();
    }

    // Runs the body up to its first wait at once; the routine belongs to this component and ends
    // when its node is hidden or the component is disabled.
    void startRoutine(Routine r);
    void stopAllRoutines();
    int runningRoutines() const;

    // Hooks, in the order they run.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update(float /*dt*/) {}
    virtual void onDisable() {}

  private:
    friend class Node;
    friend class Engine;
    void goLive();
    void goDead();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;
};

}  // namespace pb
