// The frame loop: host messages, UI events, first-frame steps, updates, routines, tweens, stage
// loads, the preference store and audio, in that order.
//
// In this file: stages; the frame and its phases; host messages; shutdown; reset.
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"

namespace pb {

Engine& Engine::get() {
    static Engine e;
    return e;
}

// ---- stages -----------------------------------------------------------------------------------

void Engine::setStage(std::unique_ptr<Node> root, const std::string& stageName) {
    // Survivors leave the old stage without their hooks running: they stay shown throughout.
    std::vector<std::unique_ptr<Node>> kept;
    for (Node* n : survivors_)
        if (auto self = n->takeFromParent()) kept.push_back(std::move(self));
    if (stage_) {
        for (auto& k : kept) forgetReferencesInto(*k, *stage_);
        stage_->deactivateSubtree();
        // Routines of kept nodes go on (a prompt loop started on one stage runs on the next);
        // every other routine ends with its stage.
        for (auto& t : routines_)
            if (!ownedBySurvivor(*t)) t->cancelled = true;
        destroyPending();
    }
    stage_.reset();
    pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), nullptr),
                         pendingStarts_.end());
    stage_ = std::move(root);
    stageName_ = stageName;
    stage_->liveRoot_ = true;
    for (auto& k : kept) {
        k->parent_ = stage_.get();
        stage_->children_.push_back(std::move(k));
    }
    // Everything shown awakes (and enables) before any first-frame step runs.
    for (auto& c : stage_->children_)
        if (c->active_) {
            bool survivor =
                std::find(survivors_.begin(), survivors_.end(), c.get()) != survivors_.end();
            if (!survivor) c->activateSubtree();
        }
}

namespace {

bool within(const Node* n, const Node& top) {
    for (; n; n = n->parent())
        if (n == &top) return true;
    return false;
}

// Empties every node or component reference in the value at `at` that leads into `dying`; lists
// keep their length (the element becomes empty), records and maps are followed.
void forgetInto(const TypeInfo& t, void* at, const Node& dying) {
    switch (t.kind) {
        case TypeInfo::Kind::Pointer: {
            if (t.pointee != TypeInfo::Pointee::Node && t.pointee != TypeInfo::Pointee::Component)
                return;
            Object* o = t.get(at).toObject();
            const Node* n = dynamic_cast<Node*>(o);
            if (!n)
                if (auto* c = dynamic_cast<Component*>(o)) n = c->node();
            if (within(n, dying)) t.set(at, Value{});
            return;
        }
        case TypeInfo::Kind::List:
            for (std::size_t i = 0, n = t.size(at); i < n; ++i)
                forgetInto(*t.element, t.at(at, i), dying);
            return;
        case TypeInfo::Kind::Map:
            for (const Value& k : t.keys(at))
                if (void* v = t.find(at, k)) forgetInto(*t.element, v, dying);
            return;
        case TypeInfo::Kind::Struct:
            for (const auto& m : t.members) forgetInto(*m.type, m.address(at), dying);
            return;
        default:
            return;
    }
}

}  // namespace

void Engine::forgetReferencesInto(Node& holder, const Node& dying) {
    holder.visit([&](Node& n) {
        for (auto& c : n.components()) {
            for (const ComponentType* type = c->componentType(); type; type = type->base)
                for (const FieldInfo& f : type->fields)
                    if (f.address) forgetInto(*f.type, f.address(c.get()), dying);
        }
    });
}

bool Engine::ownedBySurvivor(const RoutineTask& t) const {
    if (!t.owner || !t.owner->node()) return false;
    const Node* n = t.owner->node();
    while (n->parent()) n = n->parent();
    return std::find(survivors_.begin(), survivors_.end(), n) != survivors_.end();
}

void Engine::loadStageNow(const std::string& stageName) {
    if (!builder_) throw std::runtime_error("no stage builder set");
    std::unique_ptr<Node> root = builder_(stageName);
    setStage(std::move(root), stageName);
    if (!startupDone_) {
        startupDone_ = true;
        for (auto& hook : startupHooks_) hook();
    }
}

void Engine::keepAcrossStages(Node* n) {
    Node* top = n;
    while (top->parent() && top->parent() != stage_.get()) top = top->parent();
    if (std::find(survivors_.begin(), survivors_.end(), top) == survivors_.end())
        survivors_.push_back(top);
}

// ---- frame ------------------------------------------------------------------------------------

void Engine::frame(float dt) {
    dt_ = dt;
    time_ += dt;
    clock_ += FrameTime::seconds(dt);
    ++frameCount_;

    motion.step(time_, dt);
    deliverHostMessages();
    if (stage_) runPhase(Phase::Events, dt);
    runStarts();
    runUpdates();
    runRoutines();
    runPhase(Phase::Tweens, dt);
    destroyPending();
    if (!pendingStage_.empty()) {
        std::string next = std::move(pendingStage_);
        pendingStage_.clear();
        loadStageNow(next);
    }
    if (Prefs::get().dirty()) Prefs::get().flushIfDue();
    runPhase(Phase::Audio, dt);
    input.endFrame();
}

void Engine::installPhase(Phase p, PhaseHooks hooks) { phases_[int(p)] = std::move(hooks); }

void Engine::runPhase(Phase p, float dt) {
    if (const auto& run = phases_[int(p)].run) run(dt);
}

void Engine::backgroundChanged(bool background) {
    for (const PhaseHooks& h : phases_)
        if (h.background) h.background(background);
}

void Engine::queueStart(Component* c) { pendingStarts_.push_back(c); }

void Engine::runStarts() {
    // Starts queued while starting (a start that shows a node) run in this same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;  // hidden again before its first frame
        c->started_ = true;
        c->start();
    }
    pendingStarts_.clear();
}

void Engine::runUpdates() {
    if (!stage_) return;
    // Pre-order over shown nodes; the tree may change while updates run, so walk by index.
    struct Walker {
        static void walk(Node* n, float dt) {
            if (!n->active_ || n->destroyed_) return;
            for (std::size_t i = 0; i < n->components_.size(); ++i) {
                Component* c = n->components_[i].get();
                if (c->live_ && c->started_) c->update(dt);
                if (!n->active_ || n->destroyed_ || !n->activeInHierarchy()) return;
            }
            for (std::size_t i = 0; i < n->children_.size(); ++i) walk(n->children_[i].get(), dt);
        }
    };
    Walker::walk(stage_.get(), dt_);
}

void Engine::addRoutine(std::unique_ptr<RoutineTask> t) { routines_.push_back(std::move(t)); }

void Engine::runRoutines() {
    std::size_t n = routines_.size();  // routines started now wait at least one frame
    for (std::size_t i = 0; i < n; ++i) {
        RoutineTask* t = routines_[i].get();
        if (t->cancelled || !t->top || t->top.done()) continue;
        RoutineWait& w = t->wait;
        if (w.frame >= frameCount_) continue;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::Seconds:
                ready = clock_ - w.begun >= FrameTime::seconds(w.seconds);
                break;
            case RoutineWait::Kind::Until:
                ready = !w.until || w.until();
                break;
            case RoutineWait::Kind::Frame:
            case RoutineWait::Kind::None:
                ready = true;
                break;
        }
        if (!ready || t->cancelled) continue;
        w = RoutineWait{};
        w.frame = frameCount_;
        t->resume();
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineTask>& t) {
        return !t->running && (t->cancelled || !t->top || t->top.done());
    });
}

void Engine::stopRoutines(Component* c) {
    // Marked only: the list may be being walked right now. Cancelled tasks never resume and are
    // dropped at the end of the routine phase.
    for (auto& t : routines_)
        if (t->owner == c) t->cancelled = true;
}

int Engine::routineCount(const Component* c) const {
    int n = 0;
    for (auto& t : routines_)
        if (t->owner == c && !t->cancelled && t->top && !t->top.done()) ++n;
    return n;
}

void Engine::destroyLater(Node* n) { toDestroy_.push_back(n); }

void Engine::destroyPending() {
    while (!toDestroy_.empty()) {
        Node* n = toDestroy_.back();
        toDestroy_.pop_back();
        std::erase(survivors_, n);
        n->takeFromParent().reset();
    }
}

void Engine::forgetComponent(Component* c) {
    std::replace(pendingStarts_.begin(), pendingStarts_.end(), c, static_cast<Component*>(nullptr));
    for (auto& t : routines_)
        if (t->owner == c) {
            t->cancelled = true;
            t->owner = nullptr;
        }
}

// ---- host messages ----------------------------------------------------------------------------

void Engine::postHostMessage(HostMessage m) {
    std::lock_guard<std::mutex> lock(hostMutex_);
    hostQueue_.push_back(std::move(m));
}

void Engine::deliverHostMessages() {
    std::vector<HostMessage> batch;
    {
        std::lock_guard<std::mutex> lock(hostMutex_);
        batch.swap(hostQueue_);
    }
    for (auto& m : batch) deliver(m);
}

bool Engine::deliver(const HostMessage& m) {
    if (hostResolver_) return hostResolver_(m);
    std::string why;
    if (deliverToNode(m, &why)) return true;
    Log::warning("host message " + m.target + "." + m.operation + " not delivered: " + why);
    return false;
}

Node* Engine::findNodeByName(Node* root, std::string_view name) {
    if (!root) return nullptr;
    Node* found = nullptr;
    root->visit([&](Node& n) {
        if (!found && !n.destroyed() && n.name == name) found = &n;
    });
    return found;
}

// The host side is a peer, not the program: it reaches only operations registered as host
// callbacks, never any operation that happens to have the name it sends.
bool Engine::callHostOperation(Component* c, const std::string& op, std::string* why) {
    const ComponentType* t = c->componentType();
    const OpInfo* o = t ? t->op(op, 0) : nullptr;
    std::string on = c->node() ? " on node \"" + c->node()->name + "\"" : "";
    if (!o) {
        if (why)
            *why = (t ? t->name : c->typeName()) + on + " has no operation " + op +
                   " without arguments";
        return false;
    }
    if (!o->hostCallback) {
        if (why) *why = t->name + "." + op + on + " is not a host callback";
        return false;
    }
    try {
        t->call(c, op, {});
    } catch (const ReflectError& e) {
        if (why) *why = t->name + "." + op + ": " + e.what();
        return false;
    }
    return true;
}

bool Engine::callOnFirstComponent(Node* node, const std::string& op, std::string* why) {
    Component* refused = nullptr;
    for (const auto& c : node->components()) {
        const ComponentType* t = c->componentType();
        const OpInfo* o = t ? t->op(op, 0) : nullptr;
        if (!o) continue;
        if (!o->hostCallback) {
            if (!refused) refused = c.get();
            continue;
        }
        return callHostOperation(c.get(), op, why);
    }
    if (refused) return callHostOperation(refused, op, why);  // says why it is refused
    if (why)
        *why = "no component on node \"" + node->name + "\" has an operation " + op +
               " without arguments";
    return false;
}

bool Engine::deliverToNode(const HostMessage& m, std::string* why) {
    Node* n = findNodeByName(stage_.get(), m.target);
    if (!n) {
        if (why) *why = "no node named \"" + m.target + "\" in the stage";
        return false;
    }
    return callOnFirstComponent(n, m.operation, why);
}

// ---- shutdown ---------------------------------------------------------------------------------

// Without shutdown() (a test, an early exit), the stage still goes first: its components take
// themselves off the routine list, which must outlive them.
Engine::~Engine() {
    for (auto& t : routines_) t->cancelled = true;
    survivors_.clear();
    toDestroy_.clear();
    stage_.reset();
    routines_.clear();
}

void Engine::shutdown() {
    reset();
    builder_ = nullptr;
    hostResolver_ = nullptr;
    startupHooks_.clear();
    Prefs::get().flush();
    for (const PhaseHooks& h : phases_)
        if (h.shutdown) h.shutdown();
}

// ---- reset ------------------------------------------------------------------------------------

void Engine::reset() {
    for (auto& t : routines_) t->cancelled = true;
    routines_.clear();
    survivors_.clear();
    if (stage_) stage_->deactivateSubtree();
    toDestroy_.clear();
    stage_.reset();
    pendingStarts_.clear();
    stageName_.clear();
    pendingStage_.clear();
    startupDone_ = false;
    time_ = 0;
    clock_ = {};
    dt_ = 0;
    frameCount_ = 0;
    input = Input{};
    motion = Motion{};
    {
        std::lock_guard<std::mutex> lock(hostMutex_);
        hostQueue_.clear();
    }
    for (const PhaseHooks& h : phases_)
        if (h.reset) h.reset();
}

}  // namespace pb
