// The world a scenario file runs in: reset to the same fresh state before every file, given back
// to the program after it, and how the file's stages are built and its host calls delivered.
#include <fmt/format.h>

#include <filesystem>

#include "platform/anim/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Vibration.h"
#include "platform/layout/Layout.h"
#include "platform/ui/EventSystem.h"
#include "scenario/Run.h"

namespace pb::scn {

namespace fs = std::filesystem;

// Every file starts here: a new engine without a stage, an empty store in memory, an empty log,
// no tweens, no one-shots, full master volume, no vibration pulses, no call result, the generator
// seeded with 0, no pointer or keys, motion sensors at rest, no quit, in the foreground, the
// desktop platform with no host activity (the run's `host` line applies when it starts).
void Run::resetWorld() {
    Engine& e = Engine::get();
    savedBuilder_ = e.stageBuilder();
    savedResolver_ = e.hostTargetResolver();
    e.reset();
    Tween::clearAll();
    Prefs::get().openInMemory();
    Prefs::get().deleteAll();
    Log::setEcho(opt_.echoLog);
    Log::clearMemory();
    Log::setMemoryLimit(0);  // a file's checks read every line and one-shot of its run
    Audio::setOneShotLimit(0);
    Random::seed(0);
    Random::script({});
    Audio::clearOneShots();
    Audio::setMasterVolume(1);
    setCallResult({});
    Vibration::init(true);
    Vibration::clear();
    EventSystem::get().reset();
    Platform::resetQuit();
    Platform::enterForeground();
    Platform::setRunning(RunningPlatform::Desktop);
    Platform::setActivity(nullptr);
    // The system prefers Chinese unless the file says otherwise; --lang still wins.
    Locale::setSystemTag("zh-CN");
    Locale::resetChoice();
    e.input = Input{};
    e.motion.setRest();  // a phone held upright and still
    e.setScreenSize(screen);
    // Stages load by name here (a stage's NextScene); a stage file is only ever the `start` line's.
    e.setStageBuilder([this](const std::string& stage) {
        auto root = Layout::loadStage(stage);
        applyHostMode(root.get());
        return root;
    });
    e.setHostTargetResolver([this](const HostMessage& m) { return deliverHost(m); });
}

// The program gets its engine back empty, with its own stage builder and host delivery.
void Run::finish() {
    Engine& e = Engine::get();
    e.reset();
    Tween::clearAll();
    Platform::setActivity(nullptr);
    Platform::setRunning(RunningPlatform::Desktop);
    Platform::resetQuit();
    setCallResult({});  // it may hold nodes of the stage just dropped
    e.setStageBuilder(savedBuilder_);
    e.setHostTargetResolver(savedResolver_);
}

std::unique_ptr<Node> Run::buildStage(const std::string& nameOrFile) {
    if (!nameOrFile.ends_with(".json")) return Layout::loadStage(nameOrFile);
    fs::path p(nameOrFile);
    std::vector<fs::path> candidates;
    if (p.is_absolute()) {
        candidates.push_back(p);
    } else {
        if (!baseDir_.empty()) candidates.push_back(fs::path(baseDir_) / p);
        candidates.push_back(p);
    }
    for (const auto& c : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(c, ec)) return Layout::loadFile(c.string());
    }
    throw LayoutErrors({fmt::format("{}: no such stage file", nameOrFile)});
}

// Off test mode every bridge of a newly built stage starts with isTest off, before it awakes;
// an explicit `host test` puts it in test mode whatever the stage file says.
void Run::applyHostMode(Node* root) {
    if ((hostMode == HostMode::Test && !hostGiven) || !root) return;
    const ComponentType* bridge = TypeRegistry::get().find("Constant");
    if (!bridge) return;
    const FieldInfo* f = bridge->field("isTest");
    if (!f) return;
    root->visit([&](Node& n) {
        for (const auto& c : n.components())
            if (c->componentType() && c->componentType()->isA(*bridge))
                f->on(c.get()).set(Value(hostMode == HostMode::Test));
    });
}

void Run::applyHostPlatform() {
    Platform::setRunning(hostMode == HostMode::Android ? RunningPlatform::Android
                                                       : RunningPlatform::Desktop);
    Platform::setActivity(hostMode == HostMode::Android ? &host : nullptr);
}

// A node name goes the program's way (the engine's delivery by name); anything else is taken as
// a reference to a component or a node. What happened is kept for the `host-callback` line.
bool Run::deliverHost(const HostMessage& m) {
    Engine& engine = Engine::get();
    delivery.tried = true;
    std::string why;
    if (Engine::findNodeByName(engine.stage(), m.target)) {
        delivery.ok = engine.deliverToNode(m, &why);
        delivery.why = why;
        if (!delivery.ok)
            Log::warning(
                fmt::format("host message {}.{} not delivered: {}", m.target, m.operation, why));
        return delivery.ok;
    }
    Resolved r;
    bool found = false;
    try {
        r = resolve(m.target);
        found = true;
    } catch (const std::exception& e) {
        delivery.why =
            fmt::format("no node named \"{}\", and as a reference: {}", m.target, e.what());
    }
    if (found) {
        if (auto* c = dynamic_cast<Component*>(r.object())) {
            // Through the engine's one call of host operations, as a delivery by name is.
            delivery.ok = Engine::callHostOperation(c, m.operation, &why);
            delivery.why = why;
            if (delivery.ok) return true;
        } else if (Node* n = dynamic_cast<Node*>(r.object())) {
            delivery.ok = Engine::callOnFirstComponent(n, m.operation, &why);
            delivery.why = why;
            if (delivery.ok) return true;
        } else {
            delivery.why = fmt::format("{} is not a node or component", m.target);
        }
    }
    delivery.ok = false;
    Log::warning(
        fmt::format("host message {}.{} not delivered: {}", m.target, m.operation, delivery.why));
    return false;
}

}  // namespace pb::scn
