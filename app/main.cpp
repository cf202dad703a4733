// prankbox: play in a window, run scenario files, take a screenshot, or tour every panel.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "app/FrontEnd.h"
#include "app/Startup.h"
#include "platform/core/Engine.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "scenario/PanelRegistry.h"
#include "scenario/Runner.h"

namespace {

// As close to the process start as this program can measure.
const auto kProcessStart = std::chrono::steady_clock::now();

// Guesses from the environment alone whether a window is worth trying. A video driver named by the
// user outranks the display variables: with SDL_VIDEODRIVER=offscreen the answer is false even
// when DISPLAY is set, and with x11 it is true even when it isn't. The guess may be wrong; main
// still handles a window that fails to open.
bool haveDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen") return true;
    if (driver) return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

// Parses the command line, sets log level and language, then runs one mode and returns its status.
// Status 2 stands for a request that can't be started, such as an unknown option or a malformed
// size.
int main(int argc, char** argv) {
    CLI::App app{"Prankbox: nine touch-screen prank games behind one paged menu."};
    // At most one subcommand, so the parsed() tests further down exclude each other; with none,
    // control falls through to the same code as `run`.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", "prankbox " PRANKBOX_VERSION);
    // Standard error carries warnings and errors unless asked for the whole log.
    bool verbose = false;
    // Each command given this flag writes the same variable, so `prankbox -v tour` and `prankbox
    // tour -v` act alike. The scenario command isn't given it, having a --log of its own.
    auto addVerbose = [&](CLI::App* a) {
        a->add_flag("-v,--log", verbose, "Write the whole log to standard error");
    };
    addVerbose(&app);
    // The interface's language, over the system's and any choice stored by an earlier run.
    std::string lang;
    auto addLang = [&](CLI::App* a) {
        // The check refuses other codes while parsing, so the language lookup after it sees zh,
        // en, or an empty string when the option is absent.
        a->add_option("--lang", lang, "Language of the texts: zh or en (default: the system's)")
            ->check(CLI::IsMember({"zh", "en"}));
    };
    addLang(&app);

    // One set of values behind both the bare program and `run`, whose options are registered twice
    // over the same fields.
    struct {
        bool headless = false;
        int frames = 0;
        std::string prefs, stage = "main", size = "540x960", out = "prankbox-tour";
    } run;
    auto addRunOptions = [&](CLI::App* a) {
        a->add_flag("--headless", run.headless,
                    "Play a short headless tour of every panel instead of opening a window");
        a->add_option("--prefs", run.prefs, "Preference file (default: the user's data folder)");
        a->add_option("--stage", run.stage, "First stage: a stage name or a .json stage file");
        a->add_option("--size", run.size, "Window size in pixels, WxH")->capture_default_str();
        a->add_option("--out", run.out, "Where the headless tour writes its pictures")
            ->capture_default_str();
        // The range starts at 1, which leaves 0 to mean "not given"; the tests of run.frames at
        // the end rely on that.
        a->add_option("--frames", run.frames,
                      "Quit after this many frames drawn and presented (a window even with the "
                      "dummy video driver), for timing start-up")
            ->check(CLI::Range(1, 100000000));
    };
    addRunOptions(&app);
    CLI::App* runCmd = app.add_subcommand("run", "Play in a window (the default)");
    addRunOptions(runCmd);
    addVerbose(runCmd);
    addLang(runCmd);

    std::vector<std::string> files;
    pb::scn::Options scenario;
    CLI::App* scenarioCmd = app.add_subcommand("scenario", "Run scenario files headless");
    scenarioCmd->add_option("files", files, "Scenario files")->required();
    scenarioCmd->add_option("--shots-dir", scenario.shotsDir,
                            "Where screenshot lines write (default: next to each scenario)");
    scenarioCmd
        ->add_option("--stage", scenario.firstStage,
                     "Stage a run starts from when no start line names one")
        ->capture_default_str();
    scenarioCmd->add_flag("--log", scenario.echoLog, "Also write the system's log to stderr");
    scenarioCmd->add_option("--frame-times", scenario.frameTimes,
                            "Draw every frame as the window does and write \"INDEX MILLISECONDS "
                            "PANEL\" per frame to this file");
    std::string scenarioSize;
    // No default is captured here: the string stays empty unless the option is given, and only
    // then is scenario.screen replaced.
    scenarioCmd->add_option("--size", scenarioSize,
                            "Screen of files without a screen line, WxH (default 1080x1920)");
    addLang(scenarioCmd);

    pb::app::ShotOptions shot;
    std::string shotSize = "1080x1920";
    CLI::App* shotCmd = app.add_subcommand("shot", "Save one headless screenshot of a stage");
    shotCmd->add_option("--stage", shot.stage, "Stage name or .json stage file")->required();
    shotCmd->add_option("--out", shot.out, "PNG file to write")->required();
    shotCmd->add_option("--frames", shot.frames, "Frames to run before (and after each call)")
        ->capture_default_str()
        ->check(CLI::Range(0, 100000));
    shotCmd->add_option("--call", shot.calls, "An operation to call first: \"REF.OP ARGS\"");
    shotCmd->add_option("--size", shotSize, "Picture size in pixels, WxH")->capture_default_str();
    addVerbose(shotCmd);
    addLang(shotCmd);

    pb::app::TourOptions tour;
    std::string tourSize = "540x960";
    CLI::App* tourCmd = app.add_subcommand("tour", "Open every panel headless, one PNG each");
    tourCmd->add_option("--out", tour.outDir, "Folder for the pictures")->required();
    tourCmd->add_option("--stage", tour.stage, "First stage")->capture_default_str();
    tourCmd->add_option("--prefs", tour.prefsPath, "Preference file (default: empty, in memory)");
    tourCmd->add_option("--size", tourSize, "Picture size in pixels, WxH")->capture_default_str();
    addVerbose(tourCmd);
    addLang(tourCmd);

    // CLI::Success derives from CLI::ParseError, so its handler has to come first. The other way
    // round, --help would be reported as an error with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help, --version
    } catch (const CLI::ParseError& e) {
        std::cerr << "prankbox: " << e.what() << " (prankbox --help lists the options)\n";
        return 2;
    }
    // A scenario run's --log is the whole log too.
    const bool wholeLog = verbose || (scenarioCmd->parsed() && scenario.echoLog);
    // Set before any mode starts, so that messages from start-up are filtered by the chosen level
    // too.
    pb::Log::setEchoLevel(wholeLog ? pb::LogLevel::Log : pb::LogLevel::Warning);
    pb::Locale::setOverride(pb::Locale::fromCode(lang));
    // Every mode ends the same way, in one order, while everything it used is still there.
    auto finish = [](int status) {
        // The status is an argument, so a mode passed in as a call has run to its end before the
        // engine shuts down. In the scenario branch the runner still exists at this point and is
        // destroyed only on return.
        pb::Engine::get().shutdown();
        return status;
    };

    if (scenarioCmd->parsed()) {
        // Checked before the runtime is started, which is why a bad size returns 2 directly and
        // not through finish.
        if (!scenarioSize.empty()) {
            int w = 0, h = 0;
            if (!pb::app::parseSize(scenarioSize, w, h)) {
                std::cerr << "prankbox scenario: --size wants WxH, not " << scenarioSize << "\n";
                return 2;
            }
            scenario.screen = {float(w), float(h)};
        }
        // The options must be complete before the runner is built from them, and the runtime must
        // be up by then as well.
        scenario.openPanel = pb::scn::openPanelName;
        pb::app::initRuntime(true);
        pb::scn::Runner runner(scenario);
        // Asked only when a file was named, since otherwise there is nothing to time. The runtime
        // is already running, so this error leaves through finish.
        if (!scenario.frameTimes.empty() && !runner.timingFrames()) {
            std::cerr << "prankbox scenario: cannot write " << scenario.frameTimes << "\n";
            return finish(2);
        }
        return finish(pb::scn::runFiles(runner, files, std::cout));
    }

    if (shotCmd->parsed()) {
        // Fills the width and height of the options directly; runShot is reached only when the
        // text parsed.
        if (!pb::app::parseSize(shotSize, shot.width, shot.height)) {
            std::cerr << "prankbox shot: --size wants WxH, not " << shotSize << "\n";
            return 2;
        }
        return finish(pb::app::runShot(shot));
    }
    if (tourCmd->parsed()) {
        if (!pb::app::parseSize(tourSize, tour.width, tour.height)) {
            std::cerr << "prankbox tour: --size wants WxH, not " << tourSize << "\n";
            return 2;
        }
        return finish(pb::app::runTour(tour));
    }

    // Reached both without a subcommand and with `run`.
    pb::app::WindowOptions window;
    if (!pb::app::parseSize(run.size, window.width, window.height)) {
        std::cerr << "prankbox: --size wants WxH, not " << run.size << "\n";
        return 2;
    }
    window.stage = run.stage;
    window.prefsPath = run.prefs;
    window.processStart = kProcessStart;
    window.frames = run.frames;

    // Prepared ahead of the choice because two paths use it: --headless, and the fallback when no
    // window can be had.
    pb::app::TourOptions headless;
    headless.outDir = run.out;
    headless.stage = run.stage;
    headless.prefsPath = run.prefs;
    if (run.headless) return finish(pb::app::runTour(headless));
    // A frame count skips the display guess: `--frames 1` under SDL_VIDEODRIVER=dummy still goes
    // to runWindow, though haveDisplay would say false.
    if (run.frames > 0 || haveDisplay()) {
        int status = pb::app::runWindow(window);
        // kNoWindow is the one status that doesn't end the program here. Without --frames it leads
        // on to the tour; with --frames it becomes an error, as a tour would not present the
        // window frames that were to be timed.
        if (status != pb::app::kNoWindow) return finish(status);
        if (run.frames > 0) {
            std::cerr << "prankbox: --frames: no window could be opened\n";
            return finish(1);
        }
    }
    std::cerr << "prankbox: no display; playing the headless tour instead\n";
    // The last argument overwrites an existing value, so a driver named in the environment whose
    // window failed to open is not tried again. It has to precede the tour, because SDL reads the
    // variable when its video starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return finish(pb::app::runTour(headless));
}
