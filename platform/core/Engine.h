// The frame loop and what it owns: the live stage, time, input, pending first-frame steps,
// routines, the host-message queue and stage loading.
//
// One frame, in order: smooth the motion readings; deliver host messages; dispatch UI events
// from the input; pending start()s; update(dt) over shown, enabled components in tree pre-order;
// resume routines whose wait is over; advance tweens; carry out a requested stage load; flush the
// preference store; advance audio. Drawing is the front end's, after the frame. UI events, tweens
// and audio belong to the parts above the core, which install them here as phases.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FrameTime.h"
#include "platform/core/Input.h"
#include "platform/core/Motion.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"

namespace pb {

class Component;

struct HostMessage {
    std::string target;     // node name, or a component reference for the scenario driver
    std::string operation;  // "RewardSuccess"
};

class Engine {
  public:
    static Engine& get();

    // ---- stages
    // Builds a stage by name; set by the front end (normally the layout loader). Throws on error.
    using StageBuilder = std::function<std::unique_ptr<Node>(const std::string& stageName)>;
    void setStageBuilder(StageBuilder b) { builder_ = std::move(b); }
    const StageBuilder& stageBuilder() const { return builder_; }
    // Loads a stage now: builds it, moves surviving nodes in, awakes everything shown, and runs
    // the start-up hooks after the very first stage.
    void loadStageNow(const std::string& stageName);
    // Loads at the end of the current frame.
    void requestStage(const std::string& stageName) { pendingStage_ = stageName; }
    // Installs an already built tree as the stage (tests).
    void setStage(std::unique_ptr<Node> root, const std::string& stageName = "test");
    Node* stage() const { return stage_.get(); }
    const std::string& stageName() const { return stageName_; }
    void keepAcrossStages(Node* n);
    // Class-wide start-up hooks: run once, after the first stage has loaded.
    void addStartupHook(std::function<void()> hook) { startupHooks_.push_back(std::move(hook)); }
    // The next first stage loads without the hooks (a run picked up after start-up; tests).
    void skipStartupHooks() { startupDone_ = true; }

    // ---- time
    void frame(float dt);
    double time() const { return time_; }
    // The same time, exact to the tick of 1/720 000 s (see FrameTime.h): what timed waits compare.
    FrameTime now() const { return clock_; }
    float deltaTime() const { return dt_; }
    long frameCount() const { return frameCount_; }

    // ---- screen, input
    glm::vec2 screenSize() const { return screen_; }
    void setScreenSize(glm::vec2 s) { screen_ = s; }
    Input input;
    Motion motion;  // the motion sensors, smoothed at the start of each frame

    // ---- host messages: may be posted from any thread; delivered at the start of the next frame.
    void postHostMessage(HostMessage m);
    // Delivers one message now: finds the target node by name and calls the operation on the
    // first of its components that has it. Returns false (and logs a warning) when nothing took it.
    using HostTargetResolver = std::function<bool(const HostMessage&)>;
    void setHostTargetResolver(HostTargetResolver r) { hostResolver_ = std::move(r); }
    const HostTargetResolver& hostTargetResolver() const { return hostResolver_; }
    // The one way a host call-back reaches code by name: the first live node called m.target in
    // the stage, the first of its components with the operation (no arguments). `why` says what
    // went wrong when nothing took it. Resolvers of front ends and the scenario driver use these.
    bool deliverToNode(const HostMessage& m, std::string* why = nullptr);
    // Only operations registered as host callbacks are called; any other is refused, with why.
    static bool callOnFirstComponent(Node* node, const std::string& op, std::string* why);
    // The one place where a host call-back runs code: the operation without arguments on `c`,
    // when it is registered as a host callback.
    static bool callHostOperation(Component* c, const std::string& op, std::string* why);
    static Node* findNodeByName(Node* root, std::string_view name);  // pre-order, live nodes

    // ---- the parts above the core: their turn in the frame, and what they do when the engine
    // resets, shuts down or goes to the background. One per phase; installing again replaces.
    enum class Phase {
        Events,  // after host messages, only with a stage: fit canvases, dispatch UI events (ui)
        Tweens,  // after routines (anim)
        Audio,   // last: advance the loopback device (audio)
    };
    struct PhaseHooks {
        std::function<void(float dt)> run;
        std::function<void()> reset;           // with reset(), after the stage has gone
        std::function<void()> shutdown;        // with shutdown(), after the store is written
        std::function<void(bool)> background;  // the app left (true) or came back (false)
    };
    void installPhase(Phase p, PhaseHooks hooks);
    // Platform::enterBackground / enterForeground: each phase's background hook.
    void backgroundChanged(bool background);

    // ---- internals used by Component and Node
    void queueStart(Component* c);
    void addRoutine(std::unique_ptr<RoutineTask> t);
    void stopRoutines(Component* c);
    int routineCount(const Component* c) const;
    void destroyLater(Node* n);
    void forgetComponent(Component* c);  // a component is going away

    // Drops the stage, routines, tweens and queues (between tests).
    void reset();
    // The end of the program, in one order: routines end, the stage goes (its hooks run, its
    // components let go of their tweens and sounds), the tween list empties, the preference
    // store is written, the audio device closes. Nothing of the frame loop is left for the
    // static destructors. Safe to call more than once.
    void shutdown();

  private:
    Engine() = default;
    ~Engine();
    void deliverHostMessages();
    void runStarts();
    void runUpdates();
    void runRoutines();
    void destroyPending();
    bool deliver(const HostMessage& m);
    // Empties the registered node and component fields of the components in `holder`'s subtree
    // that lead into `dying`: a survivor forgets what goes with the old stage.
    static void forgetReferencesInto(Node& holder, const Node& dying);
    // True when the routine's component sits in a subtree kept across stage loads.
    bool ownedBySurvivor(const RoutineTask& t) const;
    void runPhase(Phase p, float dt);

    static constexpr int kPhases = int(Phase::Audio) + 1;
    PhaseHooks phases_[kPhases];

    std::unique_ptr<Node> stage_;
    std::string stageName_;
    std::string pendingStage_;
    StageBuilder builder_;
    std::vector<Node*> survivors_;
    std::vector<std::function<void()>> startupHooks_;
    bool startupDone_ = false;

    double time_ = 0;
    FrameTime clock_;
    float dt_ = 0;
    long frameCount_ = 0;
    glm::vec2 screen_{1080, 1920};

    std::vector<Component*> pendingStarts_;
    std::vector<std::unique_ptr<RoutineTask>> routines_;
    std::vector<Node*> toDestroy_;

    std::mutex hostMutex_;  // the only lock in the program
    std::vector<HostMessage> hostQueue_;
    HostTargetResolver hostResolver_;
};

}  // namespace pb
