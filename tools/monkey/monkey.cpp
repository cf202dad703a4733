// The monkey: a seeded stream of random input over every panel the panel manager registers, as
// a restless user, a confused host and a rotating phone would make it: taps on every control,
// taps anywhere, drags, development keys, panel requests with any index, host call-backs and
// screen changes. Built with the sanitizers it finds crashes, undefined behaviour and leaks; the
// figures it prints (events, seconds, peak memory, log lines by kind) show what a long run costs.
//
// Panels are found through the type registry at run time, so games added later are covered
// without touching this file.
#include <fmt/format.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <glm/vec4.hpp>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/ScrollContent.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "scenario/PanelRegistry.h"

namespace {

using namespace pb;

using pb::scn::PanelRegistry;
using pb::scn::readPanelRegistry;

// A number that matches no registered panel becomes text such as "#99", so an event is still filed
// under a readable key when the open value is unknown to the registry.
std::string panelName(const PanelRegistry& r, int value) {
    for (const auto& p : r.panels)
        if (p.value == value) return p.name;
    return fmt::format("#{}", value);
}

// The casts also accept classes derived from these five. A control type missing here is never
// aimed at on purpose and is reached only by presses at random points.
bool isControl(const Component* c) {
    return dynamic_cast<const Button*>(c) || dynamic_cast<const Toggle*>(c) ||
           dynamic_cast<const Slider*>(c) || dynamic_cast<const EventTrigger*>(c) ||
           dynamic_cast<const ScrollContent*>(c);
}

// Filled from two sides: Monkey counts events, frames and kinds through a reference, and the log
// listener in main counts lines and texts. It therefore has to outlive both.
struct Stats {
    long events = 0;
    long frames = 0;
    // Counts attempts by name, and a fallback adds a second one: a control tap with no control on
    // screen counts as "tap control" and "tap anywhere". The sum can exceed `events`.
    std::map<std::string, long> byKind;
    std::map<std::string, long> byPanel;  // events made while that panel was open
    std::map<LogLevel, long> lines;
    // Holds only lines that are not plain Log level. The level is part of the key, so one text
    // logged as a warning and as an error makes two entries.
    std::map<std::pair<LogLevel, std::string>, long> texts;
};

// Turns one random stream into input for the engine. Each event() picks an action by weight; the
// action sets input, motion, screen size, a host message or a panel request, then runs frames so
// that the engine reacts before the next event. Every choice, frame lengths included, comes from
// rng_, so adding or removing a single draw changes everything that follows for a given seed.
class Monkey {
  public:
    Monkey(unsigned seed, Stats& stats) : rng_(seed), stats_(stats) {}

    void event() {
        // Read anew for each event, because the action before it may have opened another panel.
        // requestPanel works on this same snapshot.
        PanelRegistry reg = readPanelRegistry();
        // Filed before the action runs, so an event that switches panels counts for the panel it
        // started from.
        stats_.byPanel[reg.manager ? panelName(reg, reg.open) : "(no panel)"]++;
        // The bounds below are running totals out of 100, so each weight is the difference from
        // the bound before: a pick of 55 is past 52 and under 57 and gives a key, which has 5
        // chances in 100. Changing one bound also changes its neighbour's share.
        int pick = below(100);
        if (pick < 30)
            tapControl();
        else if (pick < 40)
            tapAnywhere();
        else if (pick < 52)
            drag();
        else if (pick < 57)
            key();
        else if (pick < 72)
            requestPanel(reg);
        else if (pick < 80)
            hostCallback();
        else if (pick < 84)
            screenChange();
        else if (pick < 92)
            hold();
        else if (pick < 95)
            motion();
        else
            idle();
        // Reached only when the action returned, so after an exception the count is that of the
        // completed events; main adds one to name the event that threw.
        ++stats_.events;
    }

  private:
    // Both ends of the distribution are included, hence n - 1: below(100) gives 0 to 99. n must be
    // at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    template <class T>
    const T& oneOf(const std::vector<T>& v) {
        // Returns a reference into the list, which must not be empty and must live as long as the
        // result is used. Callers test lists built at run time first; the constant ones are
        // static.
        return v[std::size_t(below(int(v.size())))];
    }

    void frame() {
        // The repeated entries are weights: 1/60 s comes up three times in seven, next to a long
        // stall of 1/3 s and a very short step of 1 ms.
        static const std::vector<float> dts = {1.f / 60, 1.f / 60, 1.f / 60, 1.f / 30,
                                               1.f / 3,  0.001f,   1.f / 120};
        Engine::get().frame(oneOf(dts));
        // Closes the input after the engine has run with it, so callers set a press, move or
        // release first and call frame() second.
        Engine::get().input.endFrame();
        ++stats_.frames;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    glm::vec2 randomPoint() {
        // The size is read on each call because screenChange may have altered it. On a screen 1080
        // wide, x falls between -54 and 1134.
        glm::vec2 s = Engine::get().screenSize();
        // Now and then just outside the screen, as a finger sliding off the edge.
        return {uniform(-0.05f, 1.05f) * s.x, uniform(-0.05f, 1.05f) * s.y};
    }

    // Lists nodes, not components, and is empty without a stage. The pointers are meant for
    // immediate use: callers turn one into a screen point before running a frame, since a frame
    // may destroy nodes.
    std::vector<Node*> shownControls() {
        std::vector<Node*> out;
        if (Node* stage = Engine::get().stage())
            stage->visit([&](Node& n) {
                if (n.destroyed() || !n.activeInHierarchy()) return;
                for (const auto& c : n.components())
                    if (isControl(c.get())) {
                        out.push_back(&n);
                        // Stops at the node's first control; otherwise a node with two of them
                        // would be listed twice and picked twice as often.
                        return;
                    }
            });
        return out;
    }

    void tapAt(glm::vec2 p) {
        // Press and release get a frame each, so the engine runs once with the finger down and
        // once after it has lifted.
        Engine::get().input.press(p);
        frame();
        Engine::get().input.release();
        frame();
    }

    void tapControl() {
        ++stats_.byKind["tap control"];
        auto controls = shownControls();
        // With nothing to aim at, the event becomes a tap at a random point instead of an empty
        // turn, and oneOf is never given an empty list.
        if (controls.empty()) return tapAnywhere();
        tapAt(Canvas::screenCentreOf(oneOf(controls)));
    }

    void tapAnywhere() {
        ++stats_.byKind["tap anywhere"];
        tapAt(randomPoint());
    }

    void drag() {
        ++stats_.byKind["drag"];
        auto controls = shownControls();
        // When controls are shown, about half of the drags start on one. Without any, below(2) is
        // not evaluated and draws nothing from the stream.
        glm::vec2 p =
            !controls.empty() && below(2) ? Canvas::screenCentreOf(oneOf(controls)) : randomPoint();
        Input& in = Engine::get().input;
        in.press(p);
        frame();
        glm::vec2 s = Engine::get().screenSize();
        // The whole distance, up to a fifth of the screen each way, which the loop splits evenly
        // over 1 to 12 frames: 216 pixels in 12 moves is 18 a frame.
        glm::vec2 step{uniform(-0.2f, 0.2f) * s.x, uniform(-0.2f, 0.2f) * s.y};
        int moves = 1 + below(12);
        for (int i = 0; i < moves; ++i) {
            p += step / float(moves);
            in.move(p);
            frame();
        }
        in.release();
        frame();
    }

    void hold() {
        ++stats_.byKind["hold"];
        auto controls = shownControls();
        glm::vec2 p = controls.empty() ? randomPoint() : Canvas::screenCentreOf(oneOf(controls));
        Engine::get().input.press(p);
        // The finger stays at one point for 1 to 200 frames, so behaviour that depends on how long
        // a press lasts gets its turn.
        frames(1 + below(200));
        Engine::get().input.release();
        frame();
    }

    void key() {
        ++stats_.byKind["key"];
        static const std::vector<Key> keys = {Key::Delete, Key::G, Key::K, Key::S, Key::A};
        Engine::get().input.keysDown.insert(oneOf(keys));
        frame();
    }

    // The phone moved: shaken, knocked, swung, a device without sensors, or readings that make
    // no sense, each for a few frames.
    void motion() {
        ++stats_.byKind["motion"];
        Motion& m = Engine::get().motion;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Six equally likely cases. The motion object keeps its state between events, which is why
        // cases 3, 4 and the default switch the sensor on before setting readings: an earlier case
        // 0 may have switched it off.
        switch (below(6)) {
            case 0:
                m.setAvailable(false);
                break;
            case 1:
                m.setRest();
                break;
            case 2:
                for (int i = 0; i < 30; ++i) {
                    // i / 3 changes every third frame, so x is 30 for frames 0 to 2, -30 for 3 to
                    // 5, and so on: ten stretches of shaking in 30 frames.
                    m.setAccel({(i / 3) % 2 ? -30.f : 30.f, 9.81f, 0});
                    frame();
                }
                m.setRest();
                break;
            case 3:
                m.setAvailable(true);
                m.setAccel({uniform(-40, 40), uniform(-40, 40), uniform(-40, 40)});
                frames(1 + below(3));
                // Ends the knock after 1 to 3 frames by leaving only a steady 9.81 along y.
                m.setAccel({0, 9.81f, 0});
                break;
            case 4:
                m.setAvailable(true);
                m.setGyro({uniform(-8, 8), uniform(-8, 8), uniform(-8, 8)});
                frames(1 + below(40));
                m.setGyro({0, 0, 0});
                break;
            default:
                m.setAvailable(true);
                // Unlike the knock and the swing, this case does not set the readings back before
                // it ends.
                m.setAccel({nan, 1e30f, -1e30f});
                m.setGyro({1e30f, nan, 0});
                break;
        }
        frame();
    }

    int anyIndex() {
        static const std::vector<int> extremes = {
            0, 1, 2, 3, 4, 5, 8, 9, 10, -1, INT_MAX, INT_MIN, 99, -2, INT_MAX - 1, INT_MIN + 1};
        // Three draws in four take a listed edge value; the rest take the generator's 32 bits as
        // an int, so large draws turn negative: 4294967295 becomes -1.
        return below(4) ? oneOf(extremes) : int(rng_());
    }

    void requestPanel(const PanelRegistry& reg) {
        ++stats_.byKind["panel request"];
        if (!reg.manager || reg.panels.empty()) return idle();
        // One request in twenty uses a number from anyIndex, which may or may not be a registered
        // panel.
        int type = below(20) ? oneOf(reg.panels).value : anyIndex();  // also no such panel
        try {
            // About two requests in three pass an index as well; the others call OpenPanel with
            // the type alone.
            if (below(3))
                reg.type->call(reg.manager, "OpenPanel", {Value(type), Value(anyIndex())});
            else
                reg.type->call(reg.manager, "OpenPanel", {Value(type)});
        } catch (const ReflectError& e) {
            // A refusal is an accepted outcome and is only counted. An exception of another type
            // leaves this method and ends the run in main.
            ++stats_.byKind["panel request refused by the registry"];
        }
        frames(1 + below(40));
    }

    void hostCallback() {
        ++stats_.byKind["host call-back"];
        // The host names a node and an operation: the reward node, any node, any operation a
        // component there has (a peer may call anything), or names that exist nowhere.
        std::vector<std::pair<std::string, std::string>> calls = {{"RewardNode", "RewardSuccess"},
                                                                  {"Nobody", "RewardSuccess"},
                                                                  {"RewardNode", "NoSuchOp"}};
        if (Node* stage = Engine::get().stage()) {
            std::vector<Node*> nodes;
            stage->visit([&](Node& n) {
                if (!n.destroyed() && !n.components().empty()) nodes.push_back(&n);
            });
            if (!nodes.empty()) {
                Node* n = oneOf(nodes);
                const Component* c =
                    n->components()[std::size_t(below(int(n->components().size())))].get();
                // Offers one random operation of the chosen component when its type has some and
                // hostAnyOp allows it. With the three fixed calls and the one added below, the
                // draw is between three and five equally likely messages.
                if (const ComponentType* t = c->componentType(); t && !t->ops.empty() && hostAnyOp)
                    calls.push_back({n->name, t->ops[std::size_t(below(int(t->ops.size())))].name});
                calls.push_back({n->name, "RewardSuccess"});
            }
        }
        auto [target, op] = oneOf(calls);
        // The message is only posted here; the frame after it gives the engine its turn to handle
        // it.
        Engine::get().postHostMessage({target, op});
        frame();
    }

    void screenChange() {
        ++stats_.byKind["screen change"];
        // Landscape, a small square and a single pixel are included. The size stays in force for
        // later events until the next screen change.
        static const std::vector<glm::vec2> sizes = {{1080, 1920}, {720, 1280}, {1440, 3200},
                                                     {1920, 1080}, {540, 960},  {320, 320},
                                                     {1, 1},       {2160, 3840}};
        Engine::get().setScreenSize(oneOf(sizes));
        frame();
    }

    void idle() {
        ++stats_.byKind["idle"];
        // Also the fallback of requestPanel when there is no manager or no panel, in which case
        // both kinds are counted.
        frames(1 + below(90));
    }

    std::mt19937 rng_;
    Stats& stats_;

  public:
    // When false, hostCallback keeps its three fixed messages and RewardSuccess to a random node,
    // and leaves out other operations found on components.
    bool hostAnyOp = true;
};

// The highest resident size so far, which never falls during a run. Linux reports it in kilobytes,
// and callers divide by 1024 to print MB.
long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Random input over every panel, seeded; prints what the run cost and logged."};
    long events = 5000;
    unsigned seed = 1;
    std::string stage = "main", prefs;
    long every = 0;
    bool quiet = false, hostAnyOp = true;
    app.add_option("events,--events", events, "How many events")->capture_default_str();
    app.add_option("--seed", seed, "Seed of the random stream")->capture_default_str();
    app.add_option("--stage", stage, "First stage")->capture_default_str();
    app.add_option("--prefs", prefs, "Preference file to use (default: in memory)");
    app.add_option("--report-every", every, "Print progress every N events");
    // The leading "!" is CLI11's negated flag: giving the option sets hostAnyOp to false.
    app.add_flag("!--host-named-ops-only", hostAnyOp,
                 "Host call-backs name only the reward operation, never any other");
    app.add_flag("--quiet", quiet, "Print only the closing figures");
    CLI11_PARSE(app, argc, argv);

    pb::app::initRuntime(true);
    pb::Log::setEcho(false);
    Stats stats;
    // Installed before the preferences and the first stage are loaded, so the lines they log count
    // too. It holds stats by reference.
    pb::Log::setListener([&](const pb::LogEntry& e) {
        ++stats.lines[e.level];
        // Plain lines are counted but not stored, so this map grows only with the number of
        // different warnings and errors.
        if (e.level != pb::LogLevel::Log) ++stats.texts[{e.level, e.text}];
    });
    if (prefs.empty())
        pb::Prefs::get().openInMemory();
    else
        pb::Prefs::get().open(prefs);
    pb::Engine::get().setScreenSize({1080, 1920});
    if (!pb::app::loadFirstStage(stage, std::cerr)) return 1;

    auto start = std::chrono::steady_clock::now();
    Monkey monkey(seed, stats);
    monkey.hostAnyOp = hostAnyOp;
    int status = 0;
    try {
        for (long i = 0; i < events; ++i) {
            monkey.event();
            // Testing `every` first avoids a division by zero in the remainder when progress
            // output is off.
            if (every > 0 && (i + 1) % every == 0)
                fmt::print(stderr, "monkey: {} events, {} frames, peak {} MB\n", i + 1,
                           stats.frames, peakKilobytes() / 1024);
        }
    } catch (const std::exception& e) {
        fmt::print(stderr, "monkey: event {} (seed {}) threw: {}\n", stats.events + 1, seed,
                   e.what());
        // An exception stops the event loop but not the report: shutdown and the closing figures
        // still run, and the exit code becomes 1.
        status = 1;
    }
    // Quit with whatever is running, as closing the window does.
    pb::Engine::get().shutdown();
    // Removed after shutdown, so lines logged while quitting are still counted, and before stats
    // goes out of scope.
    pb::Log::setListener(nullptr);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    fmt::print("monkey: {} events, {} frames, seed {}, {:.1f} s, peak memory {} MB\n", stats.events,
               stats.frames, seed, seconds, peakKilobytes() / 1024);
    if (!quiet) {
        std::string kinds;
        for (const auto& [k, n] : stats.byKind)
            kinds += fmt::format("{}{} {}", kinds.empty() ? "" : ", ", k, n);
        fmt::print("monkey: events by kind: {}\n", kinds);
        std::string panels;
        for (const auto& [k, n] : stats.byPanel)
            panels += fmt::format("{}{} {}", panels.empty() ? "" : ", ", k, n);
        fmt::print("monkey: events by open panel: {}\n", panels);
    }
    // Indexing the map creates a zero for a level that logged nothing, so all three figures can be
    // printed without a lookup first.
    fmt::print("monkey: log lines: log {}, warning {}, error {}\n", stats.lines[pb::LogLevel::Log],
               stats.lines[pb::LogLevel::Warning], stats.lines[pb::LogLevel::Error]);
    if (!quiet) {
        // The map is ordered by level and text, so its entries are copied with the count in front
        // and sorted by it. Equal counts come in no particular order.
        std::vector<std::pair<long, std::pair<pb::LogLevel, std::string>>> top;
        for (const auto& [k, n] : stats.texts) top.push_back({n, k});
        std::sort(top.begin(), top.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < top.size() && i < 12; ++i) {
            std::string text = top[i].second.second;
            if (text.size() > 100) text = text.substr(0, 97) + "...";
            fmt::print("monkey:   {:>7} {} \"{}\"\n", top[i].first,
                       pb::Log::levelName(top[i].second.first), text);
        }
        if (top.size() > 12) fmt::print("monkey:   ... and {} other texts\n", top.size() - 12);
    }
    return status;
}
