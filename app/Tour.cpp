// Headless runs outside scenarios: the tour of every registered panel and single screenshots.
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "app/FrontEnd.h"
#include "app/Startup.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameTime.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/layout/Layout.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextFit.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "scenario/PanelRegistry.h"
#include "scenario/Runner.h"
#include "scenario/Syntax.h"

namespace pb::app {

namespace fs = std::filesystem;
using scn::PanelRegistry;
using scn::readPanelRegistry;

bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto a = scn::parseInt(s.substr(0, x));
    auto b = scn::parseInt(s.substr(x + 1));
    if (!a || !b || *a <= 0 || *b <= 0 || *a > kMaxScreenSide || *b > kMaxScreenSide) return false;
    w = *a;
    h = *b;
    return true;
}

namespace {

// Play panels are opened with the index of what their chooser picked, once their own class
// exists (a stand-in panel of a base type takes no index).
bool takesIndex(const std::string& panel, const Component* c) {
    static const std::set<std::string> indexed = {
        "ScreenGamePanel",     "VoiceGamePanel", "BoomGamePanel", "SnakeGamePanel",
        "LightSaberGamePanel", "GunGamePanel",   "SmokeGamePanel"};
    return indexed.count(panel) != 0 && c && c->componentType() &&
           c->componentType()->name == panel;
}

// Frames of 1/60 s until at least that much frame time has passed.
void frames(float seconds) {
    const float dt = 1.f / 60.f;
    for (Stopwatch played; !played.reached(seconds); played.add(dt)) {
        Engine::get().frame(dt);
        Engine::get().input.endFrame();
    }
}

// Each shown text below `n` as "PANEL<TAB>/NODE/PATH<TAB>TEXT" (line breaks written \n), and a
// warning for each one larger than its box; gives the number of those.
int listTexts(Node& n, const std::string& panel, std::ostream& out) {
    if (!n.activeSelf()) return 0;
    int tooLarge = 0;
    for (const auto& c : n.components()) {
        auto* t = dynamic_cast<Text*>(c.get());
        if (!t || !t->enabled() || t->fontSize <= 0 || t->color.a <= 0) continue;
        std::string shown = shownText(*t);
        if (shown.empty()) continue;
        std::string flat;
        for (char ch : shown) flat += ch == '\n' ? std::string("\\n") : std::string(1, ch);
        out << panel << '\t' << '/' << n.path() << '\t' << flat << '\n';
        if (!textFits(*t)) {
            out << "text does not fit: " << panel << ' ' << '/' << n.path() << '\n';
            ++tooLarge;
        }
    }
    for (int i = 0; i < n.childCount(); ++i) tooLarge += listTexts(*n.child(i), panel, out);
    return tooLarge;
}

}  // namespace

int runTour(const TourOptions& o) {
    initRuntime(true);
    // What happened to the preference file is said on standard error, as the window says it.
    if (o.prefsPath.empty())
        Prefs::get().openInMemory();
    else
        Prefs::get().open(o.prefsPath);
    Engine& engine = Engine::get();
    engine.setScreenSize({float(o.width), float(o.height)});
    if (!loadFirstStage(o.stage, std::cerr)) return 1;

    Renderer renderer;
    if (!renderer.openHeadless(o.width, o.height)) {
        std::cerr << "tour: the headless renderer could not be opened\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(o.outDir, ec);
    const fs::path textsFile = fs::path(o.outDir) / "texts.txt";
    std::ofstream texts(textsFile, std::ios::binary);
    int tooLarge = 0;
    auto save = [&](int k, const std::string& name) {
        fs::path file = fs::path(o.outDir) / fmt::format("{:02}-{}.png", k, name);
        renderer.draw(engine.stage());
        if (Node* stage = engine.stage()) tooLarge += listTexts(*stage, name, texts);
        if (!renderer.savePng(file.string())) {
            std::cerr << "tour: could not write " << file.string() << "\n";
            return false;
        }
        std::cout << "tour: wrote " << file.string() << "\n";
        return true;
    };

    try {
        // Start-up passes through the notice stage; wait for the first panel to open.
        PanelRegistry reg;
        for (Stopwatch waited; !waited.reached(20); waited.add(0.25f)) {
            reg = readPanelRegistry();
            if (reg.manager && isRegistered(reg, reg.open)) break;
            frames(0.25f);
        }
        if (!reg.manager || !isRegistered(reg, reg.open)) {
            std::cerr << "tour: no panel opened on stage \"" << engine.stageName()
                      << "\"; saving the stage as it is\n";
            save(0, "stage");
            return 1;
        }
        frames(o.settleSeconds);
        int k = 0, written = 0;
        for (const auto& p : reg.panels)
            if (p.value == reg.open) written += save(k++, p.name);
        for (const auto& p : reg.panels) {
            if (p.value == reg.open) continue;
            PanelRegistry now = readPanelRegistry();
            if (!now.manager) break;
            if (takesIndex(p.name, p.component))
                now.type->call(now.manager, "OpenPanel", {Value(p.value), Value(0)});
            else
                now.type->call(now.manager, "OpenPanel", {Value(p.value)});
            frames(o.settleSeconds);
            written += save(k++, p.name);
        }
        std::cout << "tour: " << written << " screenshots in " << fs::absolute(o.outDir).string()
                  << "\n";
        texts.close();
        if (!texts)
            std::cerr << "tour: could not write " << textsFile.string() << "\n";
        else
            std::cout << "tour: wrote " << textsFile.string() << "\n";
        if (tooLarge)
            std::cerr << "tour: " << tooLarge << " texts do not fit their boxes (see "
                      << textsFile.string() << ")\n";
        // Settings the tour changed that never reached the store are a failed run, not a quiet one.
        if (!Prefs::get().flush()) {
            std::cerr << "tour: the preference store " << Prefs::get().path()
                      << " could not be written\n";
            return 1;
        }
        return written == k ? 0 : 1;
    } catch (const LayoutErrors& e) {
        for (const auto& line : e.lines) std::cerr << line << "\n";
    } catch (const std::exception& e) {
        std::cerr << "tour: " << e.what() << "\n";
    }
    return 1;
}

int runShot(const ShotOptions& o) {
    initRuntime(true);
    // The shot is a small scenario, so its calls read exactly like a scenario's.
    std::string script = fmt::format("screen {} {}\nstart {}\nframe {}\n", o.width, o.height,
                                     scn::quote(o.stage), o.frames);
    // The picture speaks the system's language, as the window would (a scenario file starts in
    // Chinese); --lang still wins.
    script =
        fmt::format("locale {}\n", Locale::code(Locale::fromTag(Locale::systemTag()))) + script;
    for (const auto& c : o.calls) script += fmt::format("call {}\nframe {}\n", c, o.frames);
    script += fmt::format("screenshot {}\n", scn::quote(fs::absolute(o.out).string()));
    // Its log reaches standard error as in every mode: warnings and errors, everything with -v.
    scn::Options options;
    options.echoLog = true;
    scn::Runner runner(options);
    scn::FileReport r = runner.runText(script, "shot", fs::current_path().string());
    scn::printReport(r, std::cerr);
    if (r.passed()) std::cout << "shot: wrote " << fs::absolute(o.out).string() << "\n";
    return r.passed() ? 0 : 1;
}

}  // namespace pb::app
