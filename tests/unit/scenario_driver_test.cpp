// The scenario driver against a small fixture stage: what passes, what fails and how failures
// are reported, malformed lines, the simulated host, time and input.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "scenario/Runner.h"

namespace {

using pb::scn::FileReport;

// Feeds short scenario scripts to pb::scn::Runner and checks the FileReport that comes back:
// whether it passed, or the line, expected and seen texts of its failures. Scripts act on ScnProbe
// components in the stage probe.json, whose fields and operations become reachable by name through
// registerProbe. The ScenarioDriver fixture registers them, points the global resource roots at
// test data before a test and restores them after it. The values scripts start from, such as count
// 3 on ScnProbe#0, come from the stage, not from the defaults in the class. Enumerator values 0, 1
// and 2 must match the numbers given in registerProbe.
enum class ScnMode { Off, On, None };

// A component with fields of many kinds and operations that touch the log, the host, audio,
// randomness, time and quitting.
class ScnProbe : public pb::Component {
  public:
    // The main trace of what a script did: Hit, Add, Ask, Draw and Next change it. The stage
    // overrides this default, so scripts begin with 3 on ScnProbe#0 and 1 on ScnProbe#1, and the
    // numbers expected further down depend on those two values.
    int count = 0;
    float speed = 0;
    std::string label;
    ScnMode mode = ScnMode::Off;
    bool flag = false;
    // Two points in the stage for ScnProbe#0, so a script can use [0] and [1], and [2] is the
    // out-of-range case with its own failure message.
    std::vector<glm::vec2> patrolRoute;
    // Scripts reach an entry by the registered enumeration name, as byMode[无] or byMode.Off. The
    // stage gives ScnProbe#0 no entry for On, which the "has no key On" failure relies on.
    std::map<ScnMode, int> byMode;
    // Plain pointers from here to picture: the probe never deletes what they point at. Null is an
    // ordinary value for target, which scripts set and compare with null.
    pb::Node* target = nullptr;
    // May point at its own component. LongReferencesResolve uses that to build a reference of any
    // length that still ends at ScnProbe#0.
    ScnProbe* peer = nullptr;
    pb::AudioClip* clip = nullptr;
    pb::Picture* picture = nullptr;
    // Holds at most one callback once Keep has run, since Keep replaces the list instead of adding
    // to it.
    std::vector<pb::Callback> handlers;

    // The one operation registered with hostCallback, so the host-callback lines can reach it
    // while Fire, for example, is refused. It leaves both a count and a log line, so a script can
    // check either.
    void Hit() {
        ++count;
        pb::Log::log("hit");
    }
    void Add(int n) { count += n; }
    // Registered under the name Add as well, so the number of arguments picks between the two. The
    // factor 10 makes the argument order visible: Add 1 2 adds 12, where swapped arguments would
    // add 21.
    void AddTwo(int a, int b) { count += a * 10 + b; }
    void SetMode(ScnMode m) { mode = m; }
    // Replaces earlier handlers, so the number of "ok" lines in the log equals the number of Fire
    // calls: one Keep and two Fires give two.
    void Keep(pb::Callback c) { handlers = {std::move(c)}; }
    void Fire() {
        for (auto& h : handlers) h();
    }
    void Point(pb::Node* n) { target = n; }
    // Makes its host calls only on Android with an activity present; otherwise it returns with
    // label and count untouched, which is what the `no-host getChannel` checks in test and desktop
    // mode look for. It catches nothing, so a getChannel that throws ends it before getAge and
    // changeState are called, and the exception fails the script line.
    void Ask() {
        if (pb::Platform::running() != pb::RunningPlatform::Android) return;
        pb::HostActivity* a = pb::Platform::currentActivity();
        if (!a) return;
        // The last argument names the kind of result wanted. An answer that is not a string turns
        // into "?" in the next line, which keeps it apart from an empty answer.
        pb::Value ch = a->call("getChannel", {}, pb::TypeInfo::Kind::String);
        label = ch.is<std::string>() ? ch.as<std::string>() : "?";
        count = a->call("getAge", {}, pb::TypeInfo::Kind::Int).toInt();
        // Passes no result kind because nothing is read back; the scripts check this call only by
        // its recorded name and its argument 5.
        a->call("changeState", {pb::Value(5)}, std::nullopt);
    }
    // The order of the two draws matters. After `random 0.25 42` the scripts expect the first
    // value in speed and the second in count, so swapping these lines would break them.
    void Draw() {
        speed = pb::Random::range(0.f, 1.f);
        count = pb::Random::range(0, 100);
    }
    // Returns at once; the flag rises from the routine only after later frames have run, so a
    // script must wait or use `within` to see it.
    void Later() { startRoutine(raiseFlag()); }
    void Quit() { pb::Platform::quit(); }
    // Hands the name on unchecked, so that the refusal of a path tested in
    // AStageRequestedByPathIsRefused has to come from the engine's side.
    void GoTo(std::string stage) { pb::Engine::get().requestStage(stage); }
    void Warn() { pb::Log::warning("careful"); }
    // Needs an AudioSource on the same node, as the pointer is used without a test. The clip is
    // played as a one-shot, so it appears in the list that `expect oneshot` reads.
    void Beep() { getComponent<pb::AudioSource>()->playOneShot(clip); }
    // Plays through the source's own clip instead of as a one-shot. That is why the audio script
    // can expect a looping clip and `no-oneshot` for the same clip afterwards. Like Beep, it needs
    // an AudioSource on its node.
    void Loop() {
        auto* s = getComponent<pb::AudioSource>();
        s->clip = clip;
        s->setLoop(true);
        s->play();
    }
    // Writes the pref from the program's side, where the `prefs` line writes it from the script's
    // side. With the starting count the script then reads back 3.
    void Store() { pb::Prefs::get().setInt("stored", count); }
    // Operations that give something back, for `result` and `expect call`.
    int Twice(int n) { return n * 2; }
    float Half(float f) { return f / 2; }
    std::string Label() { return label; }
    ScnMode Mode() { return mode; }
    bool Flagged() { return flag; }
    ScnProbe* Peer() { return peer; }
    pb::Node* Target() { return target; }
    // Gives a typed null result: `expect result null` must hold, while following it further, as in
    // result.position.x, must fail with "is null".
    pb::Node* Nobody() { return nullptr; }
    // Element 0 is the target and element 1 the probe's own node, so for ScnProbe#0 the scripts
    // expect /Canvas/Box and then /Canvas/Probe.
    std::vector<pb::Node*> Targets() { return {target, node()}; }
    std::map<ScnMode, int> Counts() { return byMode; }
    // Gives a different answer at each call, which shows how often it was called. Starting from 3,
    // `within 0.1 call ScnProbe#0.Next 6` must stop at the third call; one call too many would
    // leave count at 7.
    int Next() { return ++count; }
    // Declares an int result although it never returns one, so `expect call` has a value type to
    // compare with and the line fails because of the exception, not because the operation returns
    // nothing.
    int Boom() { throw std::runtime_error("boom"); }
    // The bridge's way with a host that fails: the call comes back as HostCallError.
    void AskSafely() {
        pb::HostActivity* a = pb::Platform::currentActivity();
        if (!a) return;
        try {
            // When the call throws, the assignment does not take place and label keeps its old
            // text. HostMethodsThatFail relies on this when it still finds "你好" after a missing
            // getChannel.
            label = a->call("getChannel", {}, pb::TypeInfo::Kind::String).as<std::string>();
        } catch (const pb::HostCallError& e) {
            // Puts the kind of failure and the method name into one warning, "missing getChannel"
            // or "threw getChannel", so a script can tell the two apart through the log.
            pb::Log::warning(
                std::string(e.kind == pb::HostCallError::Kind::Missing ? "missing " : "threw ") +
                e.method);
        }
    }

  private:
    // A coroutine that resumes once half a second of frame time has passed: 30 frames at 1/60 s,
    // or two frames at 0.25 s. Several tests count on that exact frame, expecting false after 29
    // frames and true after 30.
    pb::Routine raiseFlag() {
        co_await pb::seconds(0.5f);
        flag = true;
        pb::Log::log("late");
    }
};

// Called from SetUp for each test, but the types are registered once per process: the static flag
// makes later calls return at once.
void registerProbe() {
    static bool done = false;
    if (done) return;
    done = true;
    // Scripts and reports use these names, not the C++ enumerators, so ScnMode::None is written 无.
    // The numbers have to agree with the enumerator values, since scripts may give either form.
    pb::registerEnum<ScnMode>("ScnMode", {{"Off", 0}, {"On", 1}, {"无", 2}});
    // Names here are what scripts write after the dot. hostCallback applies to the operation just
    // before it, so it has to stay directly behind Hit. Add appears twice, with one and with two
    // parameters, and a call with three arguments is reported as "takes 1 or 2 argument(s), not
    // 3". A new field or operation of ScnProbe cannot be used in a script until it is added to
    // this chain.
    pb::registerComponent<ScnProbe>("ScnProbe")
        .field("count", &ScnProbe::count)
        .field("speed", &ScnProbe::speed)
        .field("label", &ScnProbe::label)
        .field("mode", &ScnProbe::mode)
        .field("flag", &ScnProbe::flag)
        .field("patrolRoute", &ScnProbe::patrolRoute)
        .field("byMode", &ScnProbe::byMode)
        .field("target", &ScnProbe::target)
        .field("peer", &ScnProbe::peer)
        .field("clip", &ScnProbe::clip)
        .field("picture", &ScnProbe::picture)
        .field("handlers", &ScnProbe::handlers)
        .op("Hit", &ScnProbe::Hit)
        .hostCallback()
        .op("Add", &ScnProbe::Add)
        .op("Add", &ScnProbe::AddTwo)
        .op("SetMode", &ScnProbe::SetMode)
        .op("Keep", &ScnProbe::Keep)
        .op("Fire", &ScnProbe::Fire)
        .op("Point", &ScnProbe::Point)
        .op("Ask", &ScnProbe::Ask)
        .op("Draw", &ScnProbe::Draw)
        .op("Later", &ScnProbe::Later)
        .op("Quit", &ScnProbe::Quit)
        .op("Warn", &ScnProbe::Warn)
        .op("Beep", &ScnProbe::Beep)
        .op("Loop", &ScnProbe::Loop)
        .op("Store", &ScnProbe::Store)
        .op("Twice", &ScnProbe::Twice)
        .op("Half", &ScnProbe::Half)
        .op("Label", &ScnProbe::Label)
        .op("Mode", &ScnProbe::Mode)
        .op("Flagged", &ScnProbe::Flagged)
        .op("Peer", &ScnProbe::Peer)
        .op("Target", &ScnProbe::Target)
        .op("Nobody", &ScnProbe::Nobody)
        .op("Targets", &ScnProbe::Targets)
        .op("Counts", &ScnProbe::Counts)
        .op("Next", &ScnProbe::Next)
        .op("Boom", &ScnProbe::Boom)
        .op("AskSafely", &ScnProbe::AskSafely)
        .op("GoTo", &ScnProbe::GoTo);
}

// Passed to runText as the folder in which `start probe.json` finds its file. The macro has to be
// defined by the build as a string.
const std::string kFixtures = std::string(PRANKBOX_TEST_FIXTURES) + "/scenario";

// Gives each test the registered probe, the fixture layout folder and initialised audio. The
// helpers run a script with a new runner and turn a report into text for assertion messages.
class ScenarioDriver : public ::testing::Test {
  protected:
    // The old roots are saved before they are replaced and before the ASSERT. If that assertion
    // fails, the test body is skipped but TearDown still runs, and it then has correct values to
    // restore.
    void SetUp() override {
        registerProbe();
        savedLayout_ = pb::Resources::layoutDir();
        savedGenerated_ = pb::Resources::generatedDir();
        pb::Resources::setRoots(std::string(PRANKBOX_TEST_FIXTURES) + "/layout", "");
        ASSERT_TRUE(pb::Audio::init(true));
    }
    // The resource roots and the log's echo setting are shared by the whole process, so without
    // this step they would carry over into tests that run later.
    void TearDown() override {
        pb::Resources::setRoots(savedLayout_, savedGenerated_);
        pb::Log::setEcho(false);
    }

    // Runs the lines after `start probe.json`; line numbers in reports count that line as 1.
    FileReport run(const std::string& body) {
        pb::scn::Runner runner;
        return runner.runText("start probe.json\n" + body, "t.scn", kFixtures);
    }

    // Used as the message of assertions, so a failed script shows its own report in the test
    // output.
    static std::string dump(const FileReport& r) {
        std::ostringstream out;
        pb::scn::printReport(r, out);
        return out.str();
    }

  private:
    // The layout and generated folders as they were before SetUp, kept only for TearDown.
    std::string savedLayout_, savedGenerated_;
};

// Each script passes as a whole; together they use every command and reference form.
TEST_F(ScenarioDriver, PassingScripts) {
    // One script and the name that appears in the test output when it fails. The scripts hold many
    // lines, so the name is shown instead of the text.
    struct Case {
        const char* name;
        const char* script;
    };
    // Each entry runs on a newly loaded stage, so counts start from 3 and 1 again. In "calls and
    // callbacks", Hit takes ScnProbe#0 from 3 to 4, Add 2 gives 6 and Add 1 2 gives 18; adding
    // that to the 1 of ScnProbe#1 gives 19. In "time", 0.48 s is 28.8 frames at 1/60 s, just short
    // of the 30 the flag needs.
    const Case cases[] = {
        {"references",
         "expect ScnProbe#0.count 3\n"
         "expect ScnProbe#1.count 1\n"
         "expect /Canvas/Probe:ScnProbe.label \"你好\"\n"
         "expect /Canvas/Box//ScnProbe =ScnProbe#1\n"
         "expect /Canvas//ScnProbe =ScnProbe#0\n"
         "expect ScnProbe#0.target =/Canvas/Box\n"
         "expect ScnProbe#0.target =Text#0\n"  // a component stands for its node
         "expect ScnProbe#0.peer =ScnProbe#1\n"
         "expect ScnProbe#0.peer.count 1\n"
         "expect ScnProbe#0.target/0 =/Canvas/Box/Inner\n"
         "expect /Canvas/0 =/Canvas/Probe\n"
         "expect ScnProbe#0.patrolRoute[1].y 20\n"
         "expect ScnProbe#0.patrolRoute.count 2\n"
         "expect ScnProbe#0.byMode[无] 7\n"
         "expect ScnProbe#0.byMode.Off 1\n"
         "expect ScnProbe#0.mode On\n"
         "expect ScnProbe#0.mode 1\n"
         "expect not ScnProbe#0.mode 无\n"},
        {"node properties",
         "expect /Canvas/Box.position 200 -400 0\n"
         "expect /Canvas/Box.position.x 200\n"
         "expect /Canvas/Box.rotation.z -10\n"  // modulo 360
         "expect /Canvas/Box.rotation.z 350.00001\n"
         "expect /Canvas/Box.size 100 100\n"
         "expect /Canvas/Box/Inner.worldPosition =/Canvas/Box.worldPosition\n"
         "expect /Canvas/Box/Inner.worldPosition.x 740\n"  // the canvas centre is at (540, 960)
         "expect /Canvas/Box/Inner.worldRotation.z 350\n"
         "expect Text#0.position.y -400\n"  // through the component to its node
         "expect /Canvas/Hidden.active false\n"
         "expect Text#0.enabled true\n"
         "expect /Canvas/Box.position.x 203 ~5\n"
         "expect not /Canvas/Box.position.x 203 ~1\n"
         "expect ScnProbe#0.count 4 ~1\n"  // a tolerance holds for integers too
         "expect not ScnProbe#0.count 5 ~1\n"
         "expect /Canvas/Box.size.z 0\n"  // a rectangle is flat
         "expect /Canvas/Box =Text#0\n"   // a component given for a node means its node
         "expect not /Canvas/Probe =Text#0\n"
         "expect not ScnProbe#0.peer =/Canvas/Box\n"},  // no ScnProbe there: simply different
        {"shown and hidden",
         "expect shown /Canvas/Probe\n"
         "expect hidden /Canvas/Hidden\n"
         "expect hidden /Canvas/Hidden/Deep\n"
         "expect not shown /Canvas/Hidden/Deep\n"
         "set /Canvas/Hidden.active true\n"
         "expect shown /Canvas/Hidden/Deep\n"
         "expect shown Text#1\n"},
        {"widgets",
         "expect text /Canvas/Box \"盒子\"\n"
         "expect text Text#0.text \"盒子\"\n"
         "expect color /Canvas/Probe 255 0 0 255\n"
         "expect color /Canvas/Box 1 127 254 201\n"  // plus or minus one
         "expect color Text#0 255 255 255 255\n"     // the Text named, not the Image beside it
         "expect Image#1.alpha 0.784313 ~0.001\n"
         "expect sprite /Canvas/Box pictures/dot\n"
         "expect sprite /Canvas/Box ScnProbe#0.picture\n"
         "expect sprite /Canvas/Probe null\n"
         "set Image#1.alpha 0.5\n"
         "expect color /Canvas/Box 0 128 255 128\n"
         "set Text#0.text \"箱\"\n"
         "expect text /Canvas/Box \"箱\"\n"
         "expect Toggle.isOn false\n"
         "click /Canvas/Switch\n"
         "expect Toggle.isOn true\n"},
        {"set",
         "set ScnProbe#0.patrolRoute[1].x 40\n"
         "expect ScnProbe#0.patrolRoute[1] 40 20\n"
         "set ScnProbe#0.mode 无\n"
         "expect ScnProbe#0.mode 2\n"
         "set ScnProbe#0.byMode[Off] 9\n"
         "expect ScnProbe#0.byMode.Off 9\n"
         "set /Canvas/Box.position 1 2 3\n"
         "expect /Canvas/Box.position.z 3\n"
         "set /Canvas/Box.rotation.z 90\n"
         "expect /Canvas/Box.rotation 0 0 90\n"
         "set ScnProbe#0.peer =ScnProbe#0\n"
         "expect ScnProbe#0.peer.count 3\n"
         "set ScnProbe#0.target =Text#0\n"
         "expect ScnProbe#0.target =/Canvas/Box\n"
         "set ScnProbe#0.target null\n"
         "expect ScnProbe#0.target null\n"
         "set ScnProbe#1.count =ScnProbe#0.count\n"
         "expect ScnProbe#1.count 3\n"},
        {"calls and callbacks",
         "call ScnProbe#0.Hit\n"
         "expect ScnProbe#0.count 4\n"
         "expect log \"hit\"\n"
         "call ScnProbe#0.Add 2\n"
         "call ScnProbe#0.Add 1 2\n"
         "expect ScnProbe#0.count 18\n"
         "call ScnProbe#0.SetMode 无\n"
         "expect ScnProbe#0.mode 无\n"
         "call /Canvas/Box/Inner.Add =ScnProbe#0.count\n"  // a node: its first fitting component
         "expect ScnProbe#1.count 19\n"
         "call ScnProbe#0.Point =Text#0\n"
         "expect ScnProbe#0.target =/Canvas/Box\n"
         "call ScnProbe#0.Keep =log \"ok\"\n"
         "expect no-log \"ok\"\n"
         "call ScnProbe#0.Fire\n"
         "call ScnProbe#0.Fire\n"
         "expect log-count log \"ok\" 2\n"
         "set ScnProbe#1.count 2\n"
         "expect log-count \"ok\" =ScnProbe#1.count\n"},
        {"log checks",
         "call ScnProbe#0.Warn\n"
         "expect log warning \"careful\"\n"
         "expect not log error \"careful\"\n"
         "expect log-count warning \"careful\" 1\n"
         "clear-log\n"
         "expect no-log \"careful\"\n"
         "call ScnProbe#0.Warn\n"
         "expect log-count \"careful\" 1\n"},
        {"time",
         "call ScnProbe#0.Later\n"
         "wait 0.48\n"
         "expect ScnProbe#0.flag false\n"
         "within 0.1 ScnProbe#0.flag true\n"
         "expect log \"late\"\n"
         "dt 0.25\n"
         "call ScnProbe#1.Later\n"
         "frame\n"
         "expect ScnProbe#1.flag false\n"
         "frame\n"
         "expect ScnProbe#1.flag true\n"
         "within 0 ScnProbe#1.flag true\n"
         "within 1 not hidden /Canvas/Probe\n"
         // within runs no frame past its time: 0.5 s is two frames of 0.25 s.
         "set ScnProbe#0.flag false\n"
         "call ScnProbe#0.Later\n"
         "within 0.5 ScnProbe#0.flag true\n"},
        {"input",
         "pointer down 240 1460\n"
         "pointer up\n"
         "expect ScnProbe#0.count 4\n"
         "tap /Canvas/Probe\n"
         "expect ScnProbe#0.count 5\n"
         "tap ScnProbe#0\n"
         "expect ScnProbe#0.count 6\n"
         "press /Canvas/Probe\n"
         "expect ScnProbe#0.count 6\n"
         "release\n"
         "expect ScnProbe#0.count 7\n"
         "press /Canvas/Probe\n"
         "pointer move 10 10\n"
         "release\n"  // up somewhere else: no click
         "expect ScnProbe#0.count 7\n"
         "click /Canvas/Probe\n"
         "expect ScnProbe#0.count 8\n"
         "tap /Canvas/Switch\n"
         "expect Toggle.isOn true\n"
         "drag /Canvas/Probe 5 5 0.1\n"  // a short drag ends on the button: a click
         "expect ScnProbe#0.count 9\n"
         "key Delete\n"
         // A switched-off button takes neither a tap nor a click.
         "set /Canvas/Probe:Button.enabled false\n"
         "tap /Canvas/Probe\n"
         "click /Canvas/Probe\n"
         "expect ScnProbe#0.count 9\n"},
        {"screen size",
         "screen 540 960\n"
         "frame\n"
         "tap /Canvas/Probe\n"
         "expect ScnProbe#0.count 4\n"
         "screen 1080 1920\n"  // a tap at once lands on the canvas fitted to the new size
         "tap /Canvas/Probe\n"
         "expect ScnProbe#0.count 5\n"},
        {"prefs and randomness",
         "prefs level 3\n"
         "prefs-string lang \"zh\"\n"
         "expect pref level 3\n"
         "expect pref lang \"zh\"\n"
         "expect not pref lang \"en\"\n"
         "expect not pref level \"3\"\n"
         "expect no-pref coins\n"
         "call ScnProbe#0.Store\n"
         "expect pref stored 3\n"
         "random 0.25 42\n"
         "call ScnProbe#0.Draw\n"
         "expect ScnProbe#0.speed 0.25\n"
         "expect ScnProbe#0.count 42\n"
         "seed 5\n"
         "call ScnProbe#0.Draw\n"
         "set ScnProbe#1.count =ScnProbe#0.count\n"
         "seed 5\n"
         "call ScnProbe#0.Draw\n"
         "expect ScnProbe#0.count =ScnProbe#1.count\n"},
        {"audio",
         "expect audio ScnProbe#0 silent\n"
         "call ScnProbe#0.Beep\n"
         "expect oneshot ScnProbe#0.clip\n"
         "expect oneshot sounds/beep\n"
         "expect oneshot-count ScnProbe#0.clip 1\n"
         "expect audio /Canvas/Probe playing ScnProbe#0.clip once\n"
         "expect not audio /Canvas/Probe playing ScnProbe#0.clip looping\n"
         "clear-audio\n"
         "expect no-oneshot ScnProbe#0.clip\n"
         "call ScnProbe#0.Loop\n"
         "expect audio ScnProbe#0 playing ScnProbe#0.clip looping\n"
         "expect AudioSource.playing true\n"
         "expect AudioSource.loop true\n"
         "expect AudioSource.clip =ScnProbe#0.clip\n"
         "expect no-oneshot ScnProbe#0.clip\n"},
        {"quit",
         "expect not quit\n"
         "call ScnProbe#0.Quit\n"
         "expect quit\n"},
        {"host in test mode",
         "call ScnProbe#0.Ask\n"
         "expect no-host getChannel\n"
         "host-callback Probe Hit\n"
         "expect ScnProbe#0.count 4\n"
         "host-callback ScnProbe#1 Hit\n"
         "expect ScnProbe#1.count 2\n"},
    };
    // One script's failure does not stop the loop, so a single test run reports the broken entries
    // together.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileReport r = run(c.script);
        EXPECT_TRUE(r.passed()) << dump(r);
    }
}

// Covers the simulated host from both sides: answers a script sets before or during the run, and
// calls the host records. `clear-host` empties the record but not the host, so after it a new
// answer works and the count of changeState starts again at 1.
TEST_F(ScenarioDriver, SimulatedAndroidHostRecordsCallsAndAnswers) {
    FileReport r = pb::scn::Runner().runText(
        "host android\n"
        "host-answer getChannel \"oppo\"\n"
        "host-answer getAge 16\n"
        "start probe.json\n"
        "call ScnProbe#0.Ask\n"
        "expect ScnProbe#0.label \"oppo\"\n"
        "expect ScnProbe#0.count 16\n"
        "expect host getChannel\n"
        "expect host changeState 5\n"
        "expect not host changeState 4\n"
        "expect not host changeState 5 1\n"
        "expect host-count getChannel 1\n"
        "expect no-host openVideo\n"
        "clear-host\n"
        "expect no-host changeState\n"
        "host-answer getChannel \"vivo\"\n"
        "call ScnProbe#1.Ask\n"
        "expect ScnProbe#1.label \"vivo\"\n"
        "expect host-count changeState 1\n",
        "android.scn", kFixtures);
    // The partial checks in this script matter: `host changeState 5` must match one argument
    // exactly, so both a different value and an extra argument have to be refused.
    EXPECT_TRUE(r.passed()) << dump(r);

    // Unanswered queries give the empty answers; desktop mode has no host at all.
    r = pb::scn::Runner().runText(
        "host android\nstart probe.json\ncall ScnProbe#0.Ask\n"
        "expect ScnProbe#0.label \"\"\nexpect ScnProbe#0.count 0\n",
        "android-default.scn", kFixtures);
    EXPECT_TRUE(r.passed()) << dump(r);
    // Ask returns at its platform check here, so no call may be recorded.
    r = pb::scn::Runner().runText(
        "host desktop\nstart probe.json\ncall ScnProbe#0.Ask\nexpect no-host getChannel\n",
        "desktop.scn", kFixtures);
    EXPECT_TRUE(r.passed()) << dump(r);
    // The runners above were temporaries and are gone by now. The host they installed is reached
    // through a static function, so one left behind would be visible to later tests.
    EXPECT_EQ(pb::Platform::currentActivity(), nullptr) << "the simulated host outlived its run";
}

// Each failing line: its number, and what the report says was expected and seen.
TEST_F(ScenarioDriver, FailuresSayWhatWasExpectedAndSeen) {
    // The lines before the last one only prepare the state and must pass, because the loop below
    // accepts exactly one failure per script.
    struct Case {
        const char* script;  // the last line fails
        // This text and the next are looked for anywhere inside the report's fields, so an entry
        // quotes only the part that matters and the wording around it may change.
        const char* expected;
        const char* seen;
    };
    // The entries go from checks that do not hold, through references and actions that lead
    // nowhere, to lines that cannot be parsed. Each pins the wording a script writer sees, so
    // changing a message in the runner means changing its entry here. `prefs level 2` followed by
    // a check for "2" must fail: a number and a string with the same digits are different.
    const Case cases[] = {
        {"expect ScnProbe#0.count 4", "ScnProbe#0.count = 4", "3"},
        {"expect ScnProbe#0.mode Off", "ScnProbe#0.mode = Off", "On (1)"},
        {"expect ScnProbe#0.label \"hello\"", "ScnProbe#0.label = \"hello\"", "\"你好\""},
        {"expect /Canvas/Box.position 1 2 3", "= (1, 2, 3)", "(200, -400, 0)"},
        {"expect shown /Canvas/Hidden/Deep", "/Canvas/Hidden/Deep shown",
         "hidden (\"Canvas/Hidden\" is hidden)"},
        {"expect hidden /Canvas/Probe", "/Canvas/Probe hidden", "shown"},
        {"expect not shown /Canvas/Probe", "not /Canvas/Probe shown", "shown"},
        {"expect text /Canvas/Box \"x\"", "text \"x\"", "\"盒子\""},
        {"expect color /Canvas/Probe 0 0 0 255", "color 0 0 0 255", "255 0 0 255"},
        {"expect sprite /Canvas/Probe pictures/dot", "sprite pictures/dot", "no picture"},
        {"expect sprite /Canvas/Box pictures/nothing", "sprite pictures/nothing",
         "no picture \"pictures/nothing\""},
        {"expect pref level 1", "pref level 1", "absent"},
        {"prefs level 2\nexpect pref level \"2\"", "pref level \"2\"", "2"},
        {"call ScnProbe#0.Hit\nexpect log error \"hit\"", "log error \"hit\"", "[log] hit"},
        {"expect log-count \"hit\" 1", "\"hit\" 1 times", "0 times"},
        {"call ScnProbe#0.Hit\nexpect no-log \"hit\"", "no log \"hit\"", "logged 1 times"},
        {"expect quit", "the application to quit", "no quit requested"},
        {"call ScnProbe#0.Later\nwithin 0.2 ScnProbe#0.flag true",
         "within 0.2s: ScnProbe#0.flag = true", "false"},
        // At most 0.4 s of frame time is one frame of 0.25 s; the wait needs two.
        {"dt 0.25\ncall ScnProbe#0.Later\nwithin 0.4 ScnProbe#0.flag true",
         "within 0.4s: ScnProbe#0.flag = true", "false"},
        {"set /Canvas/Box.size.z 1", "", "read-only"},
        {"expect audio ScnProbe#0 playing ScnProbe#0.clip", "playing ScnProbe#0.clip",
         "not playing"},
        {"call ScnProbe#0.Beep\nexpect no-oneshot sounds/beep", "no one-shot sounds/beep",
         "one-shots: sounds/beep"},
        {"expect host changeState 1", "host call changeState 1", "no host calls"},
        // References that lead nowhere.
        {"expect ScnProbe.count 1", "ScnProbe.count = 1", "2 live ScnProbe components"},
        {"expect log-count \"ok\" =ScnProbe#1.flag", "", "false"},
        {"expect ScnProbe#5.count 1", "", "there are 2 live ScnProbe"},
        {"expect Nope.count 1", "", "no component type named Nope"},
        {"expect ScnProbe#0.nope 1", "", "ScnProbe has no field or property nope"},
        {"expect ScnProbe#0.patrolRoute[2].x 1", "", "has 2 elements, no [2]"},
        {"expect ScnProbe#0.byMode[On] 1", "", "has no key On"},
        {"expect /Canvas/Nope 1", "", "no node \"Nope\" under \"Canvas\""},
        {"expect /Canvas/Box/3 =Text", "", "no node \"3\""},
        {"set ScnProbe#0.target null\nexpect ScnProbe#0.target.position.x 0", "",
         "ScnProbe#0.target is null"},
        {"expect ScnProbe#0.count =ScnProbe#0.nothing", "", "has no field or property nothing"},
        {"expect /Canvas/Box:Button.interactable true", "", "no Button on \"Canvas/Box\""},
        // Actions that cannot be done.
        {"call ScnProbe#0.Nope", "an operation Nope with 0 argument(s)", "has no operation Nope"},
        {"call ScnProbe#0.Add 1 2 3", "an operation Add with 3 argument(s)",
         "takes 1 or 2 argument(s), not 3"},
        {"call ScnProbe#0.SetMode Sideways", "argument 1 of SetMode", "Sideways"},
        {"call ScnProbe#0", "REF.OPERATION", "names no operation"},
        {"set ScnProbe#0.count \"many\"", "", "\"many\""},
        {"set ScnProbe#0 1", "a field or property to set", "is ScnProbe on"},
        {"set /Canvas/Box.worldRotation 0 0 1", "", "read-only"},
        {"click /Canvas/Box", "a Button or Toggle on the node", "none on \"Canvas/Box\""},
        {"click /Canvas/Hidden", "a shown button to click", "hidden (its own flag is off)"},
        {"host-callback Nobody Hit", "Nobody to take Hit", "no node named \"Nobody\""},
        {"host-callback Probe Nope", "Probe to take Nope", "has an operation Nope"},
        {"host-callback Probe Add", "Probe to take Add", "has an operation Add"},
        {"host-callback Probe Fire", "Probe to take Fire",
         "ScnProbe.Fire on node \"Probe\" is not a host callback"},
        {"host-callback ScnProbe#0 Fire", "ScnProbe#0 to take Fire",
         "ScnProbe.Fire on node \"Probe\" is not a host callback"},
        {"key Q", "Delete, G, K, S, A or Back", "\"Q\""},
        {"motion 0 9.81 0", "AX AY AZ GX GY GZ, rest or none", "the end of the line"},
        {"motion still", "AX AY AZ GX GY GZ, rest or none", "still"},
        {"motion rest 1", "the end of the line", "extra \"1\""},
        {"shake 2", "the end of the line", "extra \"2\""},
        {"host android", "host before the run starts", "the run has started"},
        {"start probe.json", "start before the run starts", "the run has started"},
        // Malformed lines.
        {"bogus 1 2", "frame, wait", "unknown command \"bogus\""},
        {"expect text /Canvas/Box \"open", "a closing double quote", "unterminated string"},
        {"expect ScnProbe#.count 1", "a number after '#'", "in reference \"ScnProbe#.count\""},
        {"expect ScnProbe#0.count", "a value to compare with", "the end of the line"},
        {"expect ScnProbe#0.count 1 ~x", "a tolerance", "~x"},
        {"frame 2 3", "the end of the line", "extra \"3\""},
        {"frame x", "a number of frames", "x"},
        {"wait -1", "seconds, 0 or more", "wait -1"},
        {"dt 0", "a frame time above 0", "dt 0"},
        {"screen 30000 30000", "a width and height from 1 to 16384", "screen 30000 30000"},
        {"screen 0 960", "a width and height from 1 to 16384", "screen 0 960"},
        {"pointer sideways", "down, move, up or cancel", "\"sideways\""},
        {"expect audio ScnProbe#0 humming", "playing or silent", "\"humming\""},
        {"expect \"text\" 1", "a check or a reference", "the string \"text\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FileReport r = run(c.script);
        // ASSERT, not EXPECT, because the next line reads the first failure. If the count is
        // wrong, the rest of the table is not run.
        ASSERT_EQ(r.failures.size(), 1u) << dump(r);
        const auto& f = r.failures[0];
        int lines = 2 + int(std::count(c.script, c.script + std::strlen(c.script), '\n'));
        EXPECT_EQ(f.line, lines);
        EXPECT_NE(f.expected.find(c.expected), std::string::npos) << f.expected;
        EXPECT_NE(f.seen.find(c.seen), std::string::npos) << f.seen;
    }
}

TEST_F(ScenarioDriver, AFailureDoesNotStopTheFile) {
    FileReport r =
        run("expect ScnProbe#0.count 100\n"
            "nonsense\n"
            "call ScnProbe#0.Hit\n"
            "expect ScnProbe#0.count 100\n"
            "expect ScnProbe#0.count 4\n");
    ASSERT_EQ(r.failures.size(), 3u) << dump(r);
    EXPECT_EQ(r.failures[0].line, 2);
    EXPECT_EQ(r.failures[1].line, 3);
    EXPECT_EQ(r.failures[2].line, 5);
    EXPECT_EQ(r.failures[2].seen, "4");  // the call on line 4 ran
}

TEST_F(ScenarioDriver, ByteOrderMarkAndLineEndingsAreIgnored) {
    // The first three bytes are the UTF-8 byte order mark. The escape \xBF ends before "start"
    // because s is not a hexadecimal digit; a word beginning with a to f would be drawn into it.
    // The second line also has a leading tab and a space before its line ending.
    FileReport r = pb::scn::Runner().runText(
        "\xEF\xBB\xBFstart probe.json\r\n\texpect ScnProbe#0.count 3 \r\n", "bom.scn", kFixtures);
    EXPECT_TRUE(r.passed()) << dump(r);
}

// Tries a stage given as a file and one given by name. The lines after `start` would both fail
// without a stage, so the single failure shows that the runner stopped there and did not report
// follow-on errors.
TEST_F(ScenarioDriver, StageThatCannotLoadEndsTheFile) {
    for (const char* start : {"start missing.json\n", "start no-such-stage\n"}) {
        SCOPED_TRACE(start);
        FileReport r = pb::scn::Runner().runText(
            std::string("# comment\n\n") + start + "expect ScnProbe#0.count 3\nnonsense\n",
            "bad.scn", kFixtures);
        ASSERT_EQ(r.failures.size(), 1u) << dump(r);
        EXPECT_EQ(r.failures[0].line, 3);
        EXPECT_NE(r.failures[0].expected.find("to load"), std::string::npos);
    }
}

// Draw uses up one float and one integer, so finding both 0.25 and 42 shows that the later `seed`
// line dropped neither of the scripted values.
TEST_F(ScenarioDriver, SeedAfterRandomKeepsTheScriptedDraws) {
    // Setup lines are independent: the scripted draws come first whatever their order.
    FileReport r = pb::scn::Runner().runText(
        "random 0.25 42\nseed 9\nstart probe.json\ncall ScnProbe#0.Draw\n"
        "expect ScnProbe#0.speed 0.25\nexpect ScnProbe#0.count 42\n",
        "order.scn", kFixtures);
    EXPECT_TRUE(r.passed()) << dump(r);
}

TEST_F(ScenarioDriver, SetupLinesBeforeTheFirstFrameOnly) {
    // `prefs` before `start` is seen by the stage; without `start` the first other line starts
    // the run from the first stage, here a fixture file.
    pb::scn::Options o;
    // Used because the script has no `start` line. `expect pref level 4` is the first line that is
    // not setup, so it brings up the stage, and the count of 3 then shows that this stage is the
    // one that was loaded.
    o.firstStage = "probe.json";
    FileReport r = pb::scn::Runner(o).runText(
        "prefs level 4\nseed 1\nscreen 1080 1920\nexpect pref level 4\nexpect ScnProbe#0.count 3\n",
        "implicit.scn", kFixtures);
    EXPECT_TRUE(r.passed()) << dump(r);
}

// One runner takes both files, unlike in the other tests that go through run. The first file
// leaves something in each place that might carry over: a pref, a log line, a one-shot, a quit
// request, a longer frame time and a routine still waiting. The second file then looks for each of
// them.
TEST_F(ScenarioDriver, EveryFileStartsFresh) {
    pb::scn::Runner runner;
    FileReport first = runner.runText(
        "prefs coins 5\nstart probe.json\ncall ScnProbe#0.Hit\ncall ScnProbe#0.Beep\n"
        "call ScnProbe#0.Quit\ndt 0.5\ncall ScnProbe#0.Later\n",
        "first.scn", kFixtures);
    ASSERT_TRUE(first.passed()) << dump(first);
    FileReport second = runner.runText(
        "start probe.json\n"
        "expect no-pref coins\n"
        "expect no-log \"hit\"\n"
        "expect no-oneshot sounds/beep\n"
        "expect not quit\n"
        "expect ScnProbe#0.count 3\n"
        "expect ScnProbe#0.flag false\n"
        "call ScnProbe#0.Later\n"
        "frame 29\n"  // the frame time is 1/60 again
        "expect ScnProbe#0.flag false\n"
        "frame\n"
        "expect ScnProbe#0.flag true\n",
        "second.scn", kFixtures);
    // The last lines test the frame time: 29 frames at 1/60 s are too few for the half second and
    // the 30th is enough. With the first file's 0.5 s still in force, the flag would have been up
    // after the first frame.
    EXPECT_TRUE(second.passed()) << dump(second);
}

TEST_F(ScenarioDriver, ScreenshotWritesAPng) {
    auto dir = std::filesystem::temp_directory_path() / "prankbox-scenario-shots";
    // Removes pictures of an earlier run first; otherwise an old one.png could make the test pass
    // with nothing written.
    std::filesystem::remove_all(dir);
    pb::scn::Options o;
    o.shotsDir = dir.string();
    // The folder sub is not created here, so the runner has to make it before it can write the
    // picture.
    FileReport r = pb::scn::Runner(o).runText(
        "screen 108 192\nstart probe.json\nframe\nscreenshot sub/one.png\n", "shot.scn", kFixtures);
    EXPECT_TRUE(r.passed()) << dump(r);
    std::ifstream png(dir / "sub" / "one.png", std::ios::binary);
    // Starts as zeros, so if the file is missing the read leaves them in place and the comparison
    // fails. A PNG begins with one non-text byte followed by the letters PNG, hence the offset of
    // one below.
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove_all(dir);
}

// With frame times asked for, every frame is drawn and leaves one "INDEX MILLISECONDS PANEL"
// line, a still frame (which the window skips drawing) too; the index runs on across files. A
// file without a screen line gets the runner's screen.
TEST_F(ScenarioDriver, FrameTimesOneLinePerFrame) {
    // The process number keeps test processes that run at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() /
               ("prankbox-scenario-frames-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    pb::scn::Options o;
    o.frameTimes = (dir / "times.txt").string();
    o.shotsDir = dir.string();
    o.screen = {120, 90};
    // Supplies the panel name, the third field of each line. The probe stage has no panels of its
    // own to report, so a fixed name stands in and can be compared.
    o.openPanel = [] { return std::string("ProbePanel"); };
    {
        // The runner lives only inside this block. It is destroyed before the file is read below,
        // so lines it might still hold in a buffer have been written by then.
        pb::scn::Runner runner(o);
        ASSERT_TRUE(runner.timingFrames());
        FileReport a =
            runner.runText("start probe.json\nframe 3\nscreenshot one.png\n", "a.scn", kFixtures);
        EXPECT_TRUE(a.passed()) << dump(a);
        // A second file on the same runner, to show that the index goes on: the first file's
        // frames take 0, 1 and 2, and the two frames of the tap take 3 and 4.
        FileReport b = runner.runText("start probe.json\ntap ScnProbe#0\n", "b.scn", kFixtures);
        EXPECT_TRUE(b.passed()) << dump(b);
    }
    std::ifstream in(o.frameTimes);
    std::string line;
    int expected = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // Both numbers start at -1, a value no good line can hold, so a field that cannot be read
        // fails the checks below.
        int index = -1;
        double ms = -1;
        std::string panel, rest;
        fields >> index >> ms >> panel;
        EXPECT_EQ(index, expected) << line;
        EXPECT_GE(ms, 0) << line;
        EXPECT_EQ(panel, "ProbePanel") << line;
        // Reading a fourth field has to fail; success would mean that the line holds more than its
        // three fields.
        EXPECT_FALSE(fields >> rest) << line;
        ++expected;
    }
    EXPECT_EQ(expected, 5);  // three frames, then the tap's two

    // The picture is of the runner's screen: width and height from the PNG's header.
    std::ifstream png(dir / "one.png", std::ios::binary);
    // The first 24 bytes of a PNG are the 8-byte signature, the length and type of the header
    // chunk with 4 bytes each, then width at byte 16 and height at byte 20.
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    // PNG stores its numbers with the highest byte first, so the bytes are put together by hand
    // and the result does not depend on the machine. A width of 120 is stored as 0, 0, 0, 120.
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), 120);
    EXPECT_EQ(be32(20), 90);

    // A file that cannot be written: no timing, and the caller says so.
    o.frameTimes = (dir / "no-such-folder" / "times.txt").string();
    // The folder is missing, so the file cannot be opened. timingFrames is how a caller learns
    // this, as the constructor itself reports nothing here.
    EXPECT_FALSE(pb::scn::Runner(o).timingFrames());
    std::filesystem::remove_all(dir);
}

TEST_F(ScenarioDriver, ReportsAndClosingLine) {
    auto dir = std::filesystem::temp_directory_path() / "prankbox-scenario-files";
    std::filesystem::create_directories(dir);
    // Writes a file and returns its full path. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before the path is used.
    auto write = [&](const char* name, const char* text) {
        std::ofstream((dir / name).string()) << text;
        return (dir / name).string();
    };
    std::string good = write("good.scn", "start probe.json\nexpect ScnProbe#0.count 3\n");
    std::string bad = write("bad.scn", "start probe.json\n\n  expect ScnProbe#0.count 9  \n");
    std::string missing = (dir / "missing.scn").string();
    // The probe fixture lives elsewhere: copy it next to the files.
    std::filesystem::copy_file(kFixtures + "/probe.json", dir / "probe.json",
                               std::filesystem::copy_options::overwrite_existing);

    std::ostringstream out;
    pb::scn::Runner runner;
    // The files are one that passes, one that fails and one that was never created. A failure must
    // not stop those after it, and the status is 1 if there was one.
    int status = pb::scn::runFiles(runner, {good, bad, missing}, out);
    EXPECT_EQ(status, 1);
    // Compares the whole output, so nothing may be printed for the file that passed. The
    // unreadable file has no line to point at, so its path is followed by a colon with no number.
    EXPECT_EQ(out.str(), bad +
                             ":3: expect ScnProbe#0.count 9\n"
                             "  expected: ScnProbe#0.count = 9\n"
                             "  seen: 3\n" +
                             missing +
                             ":\n  expected: a readable scenario file\n  seen: cannot open " +
                             missing + "\n1 passed, 2 failed\n");

    std::ostringstream allGood;
    // The same path given twice is run and counted twice, and the runner used above for failing
    // files can still give a clean result.
    EXPECT_EQ(pb::scn::runFiles(runner, {good, good}, allGood), 0);
    EXPECT_EQ(allGood.str(), "2 passed, 0 failed\n");
    std::filesystem::remove_all(dir);
}

// Time lines that would run for ever, or overflow the frame count, fail at once and run no frame;
// the file goes on.
TEST_F(ScenarioDriver, TimeLinesAreBounded) {
    struct Case {
        const char* script;
        const char* expected;
    };
    // The limit applies to the frames a line would run, not to its seconds: 1000 s is refused at
    // 0.001 s a frame, being a million frames. The entry that sets count to 1000000 puts it back
    // to 3 itself, because the lines added below check for that value.
    const Case cases[] = {
        {"wait 1e300", "at most 100000 frames on one line"},
        {"wait 2000", "at most 100000 frames on one line"},  // 120 000 frames at 1/60 s
        {"frame 2147483647", "at most 100000 frames on one line"},
        {"set ScnProbe#0.count 1000000\nframe =ScnProbe#0.count\nset ScnProbe#0.count 3",
         "at most 100000 frames on one line"},
        {"drag /Canvas/Probe 1 1 1e300", "at most 100000 frames on one line"},
        {"within 1e300 ScnProbe#0.count 99", "at most 100000 frames on one line"},
        {"dt 1e-300", "a frame time from"},
        {"dt 1e-7", "a frame time from"},
        {"dt 1e300", "a frame time from"},
        {"dt 4000", "a frame time from"},
        {"dt 0.001\nwait 1000", "at most 100000 frames on one line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The added lines show that the run goes on normally after the refusal: one second still
        // passes and count is still 3. A refused `dt` must also leave a usable frame time, or this
        // wait would fail as well.
        std::string script = std::string(c.script) + "\nwait 1\nexpect ScnProbe#0.count 3\n";
        FileReport r = run(script);
        ASSERT_EQ(r.failures.size(), 1u) << dump(r);
        EXPECT_NE(r.failures[0].expected.find(c.expected), std::string::npos)
            << r.failures[0].expected;
    }
    // The bounds leave ordinary lines alone: a long wait at a coarse frame time runs.
    FileReport r =
        run("dt 1\nwait 3600\ndt 1e-6\nframe 5\ndt 0.5\nwithin 3600 ScnProbe#0.count 3\n");
    // These lines stay inside both limits: 3600 frames at 1 s each, and up to 7200 frames at 0.5
    // s. The frame time 1e-6 is accepted here, while the table above has 1e-7 refused.
    EXPECT_TRUE(r.passed()) << dump(r);
}

// A stage asks for the next one by name (as the notice's NextScene does): a path is refused even
// where it names a stage file, which only a `start` line may load.
TEST_F(ScenarioDriver, AStageRequestedByPathIsRefused) {
    // A path to a real stage file, a bare file name and a path without an ending: each has to be
    // turned down for its form.
    for (const char* request : {"../scenario/probe.json", "probe.json", "../stages/good"}) {
        SCOPED_TRACE(request);
        // The call only asks for the stage; the `frame` line after it gives the engine a frame in
        // which to act on the request. The test does not fix which of the two lines fails, only
        // that there is one failure.
        FileReport r = run(fmt::format("call ScnProbe#0.GoTo \"{}\"\nframe\n", request));
        ASSERT_EQ(r.failures.size(), 1u) << dump(r);
        EXPECT_NE(r.failures[0].seen.find("is not a stage name"), std::string::npos) << dump(r);
    }
}

// A folder or an unreadable path given as a scenario file is a failure, not an empty pass.
TEST_F(ScenarioDriver, UnreadableScenarioFilesFail) {
    auto dir = std::filesystem::temp_directory_path() / "prankbox-scenario-unreadable";
    // A folder whose name ends like a scenario file, so a check of the name alone would not notice
    // it.
    std::filesystem::create_directories(dir / "folder.scn");
    std::ofstream((dir / "locked.scn").string()) << "start probe.json\n";
    std::filesystem::permissions(dir / "locked.scn", std::filesystem::perms::none);
    // A user such as root can read a file whatever its permissions, so opening it is tried instead
    // of assumed to fail. If it opens, the locked file is left out of the cases below.
    bool rootReads = bool(std::ifstream((dir / "locked.scn").string()));
    struct Case {
        std::string path;
        const char* seen;
    };
    std::vector<Case> cases = {
        {(dir / "folder.scn").string(), "is a folder"},
        {dir.string(), "is a folder"},
        {(dir / "missing.scn").string(), "cannot open"},
    };
    if (!rootReads) cases.push_back({(dir / "locked.scn").string(), "cannot open"});
    // Each path runs alone with a new runner, so the closing line must be exactly "0 passed, 1
    // failed" and the status 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::ostringstream out;
        pb::scn::Runner runner;
        EXPECT_EQ(pb::scn::runFiles(runner, {c.path}, out), 1);
        EXPECT_NE(out.str().find(c.seen), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("0 passed, 1 failed"), std::string::npos) << out.str();
    }
    std::filesystem::permissions(dir / "locked.scn", std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir);
}

// A reference of many steps resolves in time linear in its length: 200 000 steps through a
// field that points back at its own component.
TEST_F(ScenarioDriver, LongReferencesResolve) {
    std::string ref = "ScnProbe#0";
    // Each step adds five characters, so the reference is about a million characters long and
    // stands twice in the script. A resolver that copied or scanned the rest again at each step
    // would take far too long. As peer points at its own component, the last step is still
    // ScnProbe#0, with count 3.
    for (int i = 0; i < 200000; ++i) ref += ".peer";
    FileReport r = run("set ScnProbe#0.peer =ScnProbe#0\nexpect " + ref + ".count 3\nset " + ref +
                       ".count 4\nexpect ScnProbe#0.count 4\n");
    // A report quotes the failing line, here up to a megabyte, so the message is cut to its first
    // 2000 characters.
    EXPECT_TRUE(r.passed()) << dump(r).substr(0, 2000);
}

// `result` holds what the last `call` returned; `expect call` calls and compares.
TEST_F(ScenarioDriver, CallResults) {
    struct Case {
        const char* name;
        const char* script;
    };
    // With `expect call`, the last value is the expected result and those before it are arguments:
    // `Twice 4 8` calls with 4 and expects 8. A tolerance may follow, as in `Half 1 0.55 ~0.1`,
    // where 0.5 is close enough. Results that are nodes, lists or maps can be followed with the
    // same steps as a field.
    const Case cases[] = {
        {"values",
         "call ScnProbe#0.Twice 21\n"
         "expect result 42\n"
         "expect not result 41\n"
         "expect result 40 ~2\n"
         "set ScnProbe#1.count =result\n"
         "expect ScnProbe#1.count 42\n"
         "call ScnProbe#0.Half 0.5\n"
         "expect result 0.25\n"
         "call ScnProbe#0.Label\n"
         "expect result \"你好\"\n"
         "expect text result \"你好\"\n"
         "call ScnProbe#0.Flagged\n"
         "expect result false\n"},
        {"enumerations by name or number",
         "call ScnProbe#0.Mode\n"
         "expect result On\n"
         "expect result 1\n"
         "expect not result 无\n"},
        {"a node or a component, followed like any reference",
         "call ScnProbe#0.Target\n"
         "expect result =/Canvas/Box\n"
         "expect shown result\n"
         "expect result.position.x 200\n"
         "expect result.name \"Box\"\n"
         "call ScnProbe#0.Peer\n"
         "expect result =ScnProbe#1\n"
         "expect result.count 1\n"
         "call result.Twice 4\n"
         "expect result 8\n"
         "call ScnProbe#0.Nobody\n"
         "expect result null\n"},
        {"a list of nodes and a map",
         "call ScnProbe#0.Targets\n"
         "expect result.count 2\n"
         "expect result[0] =/Canvas/Box\n"
         "expect result[1] =/Canvas/Probe\n"
         "expect shown result[1]\n"
         "expect result[1]:ScnProbe.count 3\n"
         "call ScnProbe#0.Counts\n"
         "expect result.count 2\n"
         "expect result[无] 7\n"
         "expect result.Off 1\n"},
        {"expect call",
         "expect call ScnProbe#0.Twice 4 8\n"
         "expect not call ScnProbe#0.Twice 4 9\n"
         "expect call ScnProbe#0.Twice =ScnProbe#0.count 6\n"
         "expect call ScnProbe#0.Half 1 0.55 ~0.1\n"
         "expect call ScnProbe#0.Mode On\n"
         "expect call ScnProbe#0.Target =/Canvas/Box\n"
         "expect call ScnProbe#0.Peer =ScnProbe#1\n"
         "expect call ScnProbe#0.Nobody null\n"
         // `expect call` leaves `result` as the last `call` line made it.
         "call ScnProbe#0.Twice 1\n"
         "expect call ScnProbe#0.Twice 5 10\n"
         "expect result 2\n"},
        {"within calls again after each frame",
         "within 0.1 call ScnProbe#0.Next 6\n"
         "expect ScnProbe#0.count 6\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileReport r = run(c.script);
        EXPECT_TRUE(r.passed()) << dump(r);
    }
}

TEST_F(ScenarioDriver, CallResultFailures) {
    struct Case {
        const char* script;  // the last line fails
        const char* expected;
        const char* seen;
    };
    // `expect not result 0` before any call has to fail instead of passing because nothing equals
    // 0: `not` turns a comparison round, not a missing value. In `Twice 2` with nothing after it,
    // the 2 is taken as the expected result, so the report says that the call got 0 arguments.
    const Case cases[] = {
        {"expect result 1", "result = 1", "no call has run yet"},
        {"call ScnProbe#0.Hit\nexpect result 1", "", "ScnProbe#0.Hit returns nothing"},
        {"expect not result 0", "", "no call has run yet"},
        {"call ScnProbe#0.Twice 2\nset result 5", "", "read-only"},
        {"call ScnProbe#0.Twice 2\nexpect result 5", "result = 5", "4"},
        {"call ScnProbe#0.Targets\nexpect result[2] =/Canvas/Box", "", "has 2 elements, no [2]"},
        {"call ScnProbe#0.Nobody\nexpect result.position.x 0", "", "is null"},
        {"expect call ScnProbe#0.Twice 2 5", "call ScnProbe#0.Twice 2 returns 5", "4"},
        {"expect call ScnProbe#0.Twice 2", "", "Twice takes 1 argument(s), not 0"},
        {"expect call ScnProbe#0.Twice", "the value the call returns", "the end of the line"},
        {"expect call ScnProbe#0.Hit 1", "", "returns nothing"},
        {"expect call ScnProbe#0.Targets 2", "", "returns a list"},
        {"expect call ScnProbe#0.Twice many 2", "", "many does not fit"},
        {"expect call ScnProbe#0.Boom 1", "", "exception: boom"},
        {"expect Audio.volume 1", "", "Audio has no property volume"},
        {"set Audio.masterVolume 0", "", "read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FileReport r = run(c.script);
        ASSERT_EQ(r.failures.size(), 1u) << dump(r);
        int lines = 2 + int(std::count(c.script, c.script + std::strlen(c.script), '\n'));
        EXPECT_EQ(r.failures[0].line, lines);
        EXPECT_NE(r.failures[0].expected.find(c.expected), std::string::npos)
            << r.failures[0].expected;
        EXPECT_NE(r.failures[0].seen.find(c.seen), std::string::npos) << r.failures[0].seen;
    }
    // A call that throws fails its line and leaves no result, not the one before it.
    FileReport r = run("call ScnProbe#0.Twice 2\ncall ScnProbe#0.Boom\nexpect result 4\n");
    // Twice 2 had returned 4, so the last line would pass if the old result were kept. Two
    // failures therefore show that Boom cleared it, and the second message names the call that
    // failed.
    ASSERT_EQ(r.failures.size(), 2u) << dump(r);
    EXPECT_NE(r.failures[0].seen.find("exception: boom"), std::string::npos) << dump(r);
    EXPECT_NE(r.failures[1].seen.find("ScnProbe#0.Boom failed"), std::string::npos) << dump(r);
}

// A missing or throwing host method reaches the caller as HostCallError; the call is recorded.
TEST_F(ScenarioDriver, HostMethodsThatFail) {
    // getChannel is first missing and then throwing, and both attempts count as recorded calls.
    // The label stays as the stage set it, because AskSafely assigns nothing when the call fails.
    // Making openVideo missing later must not bring getChannel back, so Ask still fails on its
    // first host call.
    FileReport r = pb::scn::Runner().runText(
        "host android\n"
        "host-missing getChannel\n"
        "host-answer getAge 16\n"
        "start probe.json\n"
        "call ScnProbe#0.AskSafely\n"
        "expect log warning \"missing getChannel\"\n"
        "expect host getChannel\n"
        "expect ScnProbe#0.label \"你好\"\n"
        "host-throws getChannel\n"
        "call ScnProbe#0.AskSafely\n"
        "expect log warning \"threw getChannel\"\n"
        "expect host-count getChannel 2\n"
        // Other methods still answer.
        "host-missing openVideo\n"
        "call ScnProbe#0.Ask\n",
        "failing.scn", kFixtures);
    // Only the last line may fail. The two AskSafely calls pass, since the exception is caught
    // inside the operation and ends up as a warning.
    ASSERT_EQ(r.failures.size(), 1u) << dump(r);
    // Ask does not catch: the line fails with the host's exception.
    EXPECT_EQ(r.failures[0].line, 14);
    EXPECT_NE(r.failures[0].seen.find("java.lang.RuntimeException"), std::string::npos)
        << r.failures[0].seen;

    // A new file starts with a host that has every method again.
    r = pb::scn::Runner().runText(
        "host android\nhost-answer getChannel \"oppo\"\nstart probe.json\n"
        "call ScnProbe#0.AskSafely\nexpect ScnProbe#0.label \"oppo\"\nexpect no-log \"missing "
        "getChannel\"\n",
        "again.scn", kFixtures);
    // The first script left getChannel throwing. Here it answers "oppo" with no line that repairs
    // it, which shows that the failure settings ended with their run.
    EXPECT_TRUE(r.passed()) << dump(r);
}

// The master volume reads from the runtime's audio, 1 at the start of every file.
TEST_F(ScenarioDriver, MasterVolume) {
    // Set from outside before the run, so the script finds 1 only if the start of a file resets
    // the volume.
    pb::Audio::setMasterVolume(0.25f);
    FileReport r = run("expect Audio.masterVolume 1\n");
    EXPECT_TRUE(r.passed()) << dump(r);
    pb::Audio::setMasterVolume(0.5f);
    // The counterpart: 0.5 was set just before, yet the check must fail, as the file starts at 1
    // again whatever the caller had set.
    r = run("expect Audio.masterVolume 0.5\n");
    EXPECT_FALSE(r.passed());
    // Reads the volume once more after another command, and through `within 0`, which checks it
    // without needing a frame.
    r = run("call ScnProbe#0.Hit\nexpect Audio.masterVolume 1\nwithin 0 Audio.masterVolume 1\n");
    EXPECT_TRUE(r.passed()) << dump(r);
}

}  // namespace

// The log and the one-shot list keep only their latest entries outside scenarios; a scenario file
// still sees every line and one-shot of its own run.
TEST_F(ScenarioDriver, AFileSeesItsWholeLogPastTheMemoryBound) {
    // Both counts go 50 past the usual limits, so a list that was still bounded during the run
    // would come up short in the exact counts below.
    const std::size_t n = pb::Log::kDefaultMemoryLimit + 50;
    const std::size_t shots = pb::Audio::kDefaultOneShotLimit + 50;
    std::string body;
    // The calls follow each other with no frame between them, so the entries pile up within a
    // single frame before the checks.
    for (std::size_t i = 0; i < n; ++i) body += "call ScnProbe#0.Hit\n";
    for (std::size_t i = 0; i < shots; ++i) body += "call ScnProbe#0.Beep\n";
    body += "frame\n";
    body += "expect log-count \"hit\" " + std::to_string(n) + "\n";
    body += "expect oneshot-count ScnProbe#0.clip " + std::to_string(shots) + "\n";
    FileReport r = run(body);
    EXPECT_TRUE(r.passed()) << dump(r);
    // Setting the limits back has to trim what the run left behind. More entries than the limit
    // are held at this point, so both sizes must then be exactly the limit, and later tests find
    // the usual bounds again.
    pb::Log::setMemoryLimit(pb::Log::kDefaultMemoryLimit);
    pb::Audio::setOneShotLimit(pb::Audio::kDefaultOneShotLimit);
    EXPECT_EQ(pb::Log::entries().size(), pb::Log::kDefaultMemoryLimit);
    EXPECT_EQ(pb::Audio::oneShots().size(), pb::Audio::kDefaultOneShotLimit);
}
