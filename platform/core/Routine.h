// Timed routines as C++20 coroutines:
//
//     Routine Panel::waitTimeShowText() {
//         co_await seconds(1.5f);
//         co_await until([this] { return ready; });   // name a capturing lambda first
//         co_await otherRoutine();                     // runs as a child, inline
//     }
//
// The engine resumes a waiting routine in the routine phase of the frame. A wait of t seconds
// ends at the first frame at which at least t seconds of frame time have passed since it began;
// no wait ends in the frame it began.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>

#include "platform/core/FrameTime.h"

namespace pb {

class Component;
struct RoutineTask;

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineTask* task = nullptr;    // the top-level routine this frame runs under
        Handle continuation = nullptr;  // the routine waiting for this one to finish
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    bool done() const { return !h_ || h_.done(); }

    // co_await on a Routine: runs it as a child of the awaiting routine.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(Handle parent);  // false when the child finished at once
    void await_resume() const noexcept {}

  private:
    Handle h_ = nullptr;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Seconds, Until, Frame } kind = Kind::None;
    double start = 0;    // engine time at which the wait began
    FrameTime begun;     // the same, exact: a wait of t ends when t has passed to the tick
    double seconds = 0;  // for Seconds
    long frame = 0;      // frame number at which the wait began
    std::function<bool()> until;
};

struct RoutineTask {
    Component* owner = nullptr;
    Routine::Handle top = nullptr;   // owns the whole chain
    Routine::Handle leaf = nullptr;  // the frame that is suspended on a wait
    RoutineWait wait;
    bool running = false;    // inside resume()
    bool cancelled = false;  // stop requested while running: destroyed after resume returns
    // Resumes the suspended frame; a child that finishes hands control back to the routine that
    // awaited it, until one waits again or the whole chain is done.
    void resume();
    ~RoutineTask();
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter seconds(float t);
WaitAwaiter until(std::function<bool()> predicate);
WaitAwaiter nextFrame();

}  // namespace pb
