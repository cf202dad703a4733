// Shared start-up of the window, the headless tour, screenshots and the scenario driver.
#include "app/Startup.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "app/Registration.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Vibration.h"
#include "platform/layout/Layout.h"
#ifdef __ANDROID__
#include "host/jni/AndroidHost.h"
#endif

namespace pb::app {

namespace fs = std::filesystem;

namespace {

// Where the layout and the generated sounds are: $PRANKBOX_DATA (a folder holding layout/ and
// generated/), else share/prankbox beside the executable's folder, as `cmake --install` lays it
// out and as the build tree mirrors it. The folders the build was made from come last, so that a
// binary copied out of its tree still finds them on the machine that built it.
std::pair<std::string, std::string> dataRoots() {
    auto holdsLayout = [](const fs::path& dir) {
        std::error_code ec;
        return fs::is_regular_file(dir / "layout" / "stages" / "main.json", ec);
    };
    const char* d = std::getenv("PRANKBOX_DATA");
#ifdef __EMSCRIPTEN__
    if (!d || !*d) d = "/data";  // the page's preloaded data
#endif
    if (d && *d) {
        if (!holdsLayout(d))
            fmt::print(stderr, "prankbox: PRANKBOX_DATA={} holds no layout/stages/main.json\n", d);
        return {(fs::path(d) / "layout").string(), (fs::path(d) / "generated").string()};
    }
    if (char* base = SDL_GetBasePath()) {
        const fs::path share = fs::path(base) / ".." / "share" / "prankbox";
        SDL_free(base);
        if (holdsLayout(share))
            return {(share / "layout").lexically_normal().string(),
                    (share / "generated").lexically_normal().string()};
    }
    return {PRANKBOX_LAYOUT_DIR, PRANKBOX_GENERATED_DIR};
}

}  // namespace

void initRuntime(bool headless, bool audioLater) {
    static bool done = false;
    if (done) return;
    done = true;
    if (headless) {
        // Keep SDL away from any display or sound card; the caller's own choice wins.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
#ifdef __EMSCRIPTEN__
    // No fontconfig in a browser: the page carries its own faces.
    setenv("PRANKBOX_FONT", "/data/fonts/regular.otf", 0);
    setenv("PRANKBOX_FONT_BOLD", "/data/fonts/bold.otf", 0);
#endif
    if (audioLater)
        Audio::openLater(headless);
    else if (!Audio::init(headless))
        fmt::print(stderr, "prankbox: no audio device, running silent\n");
    Vibration::init(headless);
    auto [layout, generated] = dataRoots();
    Log::log("data: " + layout + ", " + generated);
    Resources::setRoots(layout, generated);
    Locale::setSystemTag(Locale::querySystemTag());
    Log::log("system language: " + Locale::systemTag());
    registerAllTypes();
    installStageBuilder();
    installHostDelivery();
#ifdef __ANDROID__
    installAndroidHost();
#endif
}

void installHostDelivery() {
    // The engine's own delivery by node name, which leaves a warning when nothing takes it.
    Engine::get().setHostTargetResolver({});
}

std::unique_ptr<Node> buildStage(const std::string& nameOrFile) {
    if (!nameOrFile.ends_with(".json")) return Layout::loadStage(nameOrFile);
    std::error_code ec;
    if (fs::is_regular_file(nameOrFile, ec)) return Layout::loadFile(nameOrFile);
    throw LayoutErrors({fmt::format("{}: no such stage file", nameOrFile)});
}

namespace {
// The first stage may be a file named on the command line; every later request (a stage's
// NextScene) names a stage of the stages folder, never a file.
bool firstStageMayBeFile = false;
}  // namespace

void installStageBuilder() {
    Engine::get().setStageBuilder([](const std::string& name) {
        return firstStageMayBeFile ? buildStage(name) : Layout::loadStage(name);
    });
}

bool loadFirstStage(const std::string& stage, std::ostream& err) {
    struct FirstOnly {
        FirstOnly() { firstStageMayBeFile = true; }
        ~FirstOnly() { firstStageMayBeFile = false; }
    };
    try {
        FirstOnly first;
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

}  // namespace pb::app
