// Shared start-up of the window, the headless tour, screenshots and the scenario driver.
#include "Startup.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "AudioSource.h"
#include "Component.h"
#include "Layout.h"
#include "Log.h"
#include "Reflect.h"
#include "app/Registration.h"
#ifdef __ANDROID__
#include "host/jni/AndroidHost.h"
#endif

namespace pb::app {

namespace fs = std::filesystem;

void initRuntime(bool headless) {
    static bool done = false;
    if (done) return;
    done = true;
    if (headless) {
        // Keep SDL away from any display or sound card; the caller's own choice wins.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (!Audio::init(headless)) fmt::print(stderr, "prankbox: no audio device, running silent\n");
    Resources::setRoots(PRANKBOX_LAYOUT_DIR, PRANKBOX_GENERATED_DIR);
    registerAllTypes();
    installStageBuilder();
    installHostDelivery();
#ifdef __ANDROID__
    installAndroidHost();
#endif
}

void installHostDelivery() {
    Engine::get().setHostTargetResolver([](const HostMessage& m) {
        std::string why;
        if (deliverToNode(m, &why)) return true;
        Log::warning(
            fmt::format("host message {}.{} not delivered: {}", m.target, m.operation, why));
        return false;
    });
}

std::unique_ptr<Node> buildStage(const std::string& nameOrFile, const std::string& baseDir) {
    if (!nameOrFile.ends_with(".json")) return Layout::loadStage(nameOrFile);
    fs::path p(nameOrFile);
    std::vector<fs::path> candidates;
    if (p.is_absolute()) {
        candidates.push_back(p);
    } else {
        if (!baseDir.empty()) candidates.push_back(fs::path(baseDir) / p);
        candidates.push_back(p);
    }
    for (const auto& c : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(c, ec)) return Layout::loadFile(c.string());
    }
    throw LayoutErrors({fmt::format("{}: no such stage file", nameOrFile)});
}

void installStageBuilder() {
    Engine::get().setStageBuilder([](const std::string& name) { return buildStage(name); });
}

bool loadFirstStage(const std::string& stage, std::ostream& err) {
    try {
        Engine::get().loadStageNow(stage);
        return true;
    } catch (const LayoutErrors& e) {
        for (const auto& line : e.lines) err << line << "\n";
        if (e.lines.empty()) err << "prankbox: stage " << stage << ": " << e.what() << "\n";
    } catch (const std::exception& e) {
        err << "prankbox: stage " << stage << ": " << e.what() << "\n";
    }
    return false;
}

Node* findNodeByName(Node* root, std::string_view name) {
    if (!root) return nullptr;
    Node* found = nullptr;
    root->visit([&](Node& n) {
        if (!found && !n.destroyed() && n.name == name) found = &n;
    });
    return found;
}

bool callOnFirstComponent(Node* node, const std::string& op, std::string* why) {
    for (const auto& c : node->components()) {
        const ComponentType* t = c->componentType();
        if (!t || !t->op(op, 0)) continue;
        try {
            t->call(c.get(), op, {});
        } catch (const ReflectError& e) {
            if (why) *why = fmt::format("{}.{}: {}", t->name, op, e.what());
            return false;
        }
        return true;
    }
    if (why)
        *why = fmt::format("no component on node \"{}\" has an operation {} without arguments",
                           node->name, op);
    return false;
}

bool deliverToNode(const HostMessage& m, std::string* why) {
    Node* n = findNodeByName(Engine::get().stage(), m.target);
    if (!n) {
        if (why) *why = fmt::format("no node named \"{}\" in the stage", m.target);
        return false;
    }
    return callOnFirstComponent(n, m.operation, why);
}

}  // namespace pb::app
