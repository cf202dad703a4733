// Component base: enabling, the live state that drives onEnable/onDisable, and routines.
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace pb {

// The engine blanks this pointer in its pending starts and cancels and disowns its routines, so
// neither list reaches a destroyed component.
Component::~Component() { Engine::get().forgetComponent(this); }

const ComponentType* Component::componentType() const {
    return TypeRegistry::get().find(typeid(*this));
}

std::string Component::typeName() const {
    const ComponentType* t = componentType();
    return t ? t->name : "Component";
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    bool shown = node_ && node_->activeInHierarchy();
    if (on && shown && !live_) {
        if (!awoken_) {
            // Set before the hook runs, so toggling enabled inside awake() cannot run awake() a
            // second time.
            awoken_ = true;
            awake();
        }
        goLive();
    } else if (!on && live_) {
        goDead();
    }
}

void Component::goLive() {
    live_ = true;
    onEnable();
    // onEnable() may have disabled the component again, hence the second look at live_;
    // startQueued_ keeps a hide and show within one frame from queueing start() twice.
    if (!started_ && !startQueued_ && live_) {
        startQueued_ = true;
        Engine::get().queueStart(this);
    }
}

void Component::goDead() {
    live_ = false;
    stopAllRoutines();
    onDisable();
}

void Component::startRoutine(Routine r) {
    if (r.done()) return;
    auto task = std::make_unique<RoutineTask>();
    task->owner = this;
    task->top = r.release();
    task->top.promise().task = task.get();
    task->leaf = task->top;
    // The move below empties task. Listing it before the first resume lets stopAllRoutines() find
    // it even from inside the body.
    RoutineTask* raw = task.get();
    Engine::get().addRoutine(std::move(task));
    // Run up to the first wait now; the engine drops the task if it finished.
    raw->resume();
}

void Component::stopAllRoutines() { Engine::get().stopRoutines(this); }

// Cancelled tasks still waiting to be dropped are not counted.
int Component::runningRoutines() const { return Engine::get().routineCount(this); }

}  // namespace pb
