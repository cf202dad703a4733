// Routine plumbing: child routines run inline under their parent's task; waits record what the
// engine has to check before resuming the suspended frame.
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace pb {

void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::error("routine failed");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle parent) {
    RoutineTask* task = parent.promise().task;
    h_.promise().task = task;
    h_.promise().continuation = parent;
    if (task) task->leaf = h_;
    h_.resume();
    if (h_.done()) {
        if (task) task->leaf = parent;
        return false;  // finished at once: the parent goes on without suspending
    }
    return true;
}

void RoutineTask::resume() {
    running = true;
    leaf.resume();
    while (!cancelled && leaf.done() && leaf.promise().continuation) {
        leaf = leaf.promise().continuation;
        leaf.resume();
    }
    running = false;
}

RoutineTask::~RoutineTask() {
    if (top) top.destroy();  // destroys the whole chain: children live in their parents' frames
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    task->leaf = h;
    task->wait = std::move(wait);
    task->wait.start = Engine::get().time();
    task->wait.begun = Engine::get().now();
    task->wait.frame = Engine::get().frameCount();
}

WaitAwaiter seconds(float t) {
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Seconds;
    a.wait.seconds = t;
    return a;
}

WaitAwaiter until(std::function<bool()> predicate) {
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Until;
    a.wait.until = std::move(predicate);
    return a;
}

WaitAwaiter nextFrame() {
    WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Frame;
    return a;
}

}  // namespace pb
