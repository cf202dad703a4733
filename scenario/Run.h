// Inside the driver: one file's run (its world, state and report), the reader of a line's tokens,
// and the two tables a new line is added to: commands (Commands.cpp) and checks (Checks.cpp).
//
// To add a command: one entry in the table in Commands.cpp, {name, setup, help, handler}. The
// handler reads its arguments from the Cursor (ending with c.end()), runs frames through
// Run::frame or Run::frames, and throws LineError for a failure of its line. To add a check (a
// word after `expect`, also usable after `within` and `not`): one entry in the table in
// Checks.cpp, {name, help, compile}; compile reads the arguments now and returns a Check whose
// eval looks at the world each time it is asked.
#pragma once

#include <cstddef>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Value.h"
#include "scenario/Refs.h"
#include "scenario/Runner.h"
#include "scenario/SimulatedHost.h"
#include "scenario/Syntax.h"

namespace pb::scn {

// A line that cannot run as written, or whose action failed.
struct LineError {
    std::string expected;
    std::string seen;
};

// The stage could not be built: nothing after it can run.
struct AbortFile {};

struct Line {
    int number = 0;
    std::string text;
    std::vector<Token> tokens;
};

// Reads the tokens of one line from left to right; what it cannot read is a LineError.
class Cursor {
  public:
    Cursor(const std::vector<Token>& t, std::size_t pos) : t_(t), i_(pos) {}
    bool done() const { return i_ >= t_.size(); }
    const Token& peek() const { return t_[i_]; }
    std::size_t pos() const { return i_; }
    void setPos(std::size_t p) { i_ = p; }
    const std::vector<Token>& tokens() const { return t_; }

    const Token& next(const std::string& what);
    std::string word(const std::string& what);  // a bare word
    std::string text(const std::string& what);  // a key or name, quoted or not
    RefExpr ref(const std::string& what = "a reference");
    ValueExpr value(const std::string& what = "a value");
    bool accept(const char* w);  // the bare word w, if it comes next
    void end() const;            // nothing more on the line

  private:
    const std::vector<Token>& t_;
    std::size_t i_;
};

// Numbers, integers and texts of values, through `=REF` too.
double number(const ValueExpr& v, const std::string& what);
int integer(const ValueExpr& v, const std::string& what);
std::string textValue(const ValueExpr& v);
// `1 2 3` written for a vector or a colour.
Value vectorOf(const std::vector<ValueExpr>& vals, const TypeInfo& t);
// Why a node is not shown: its own flag, the first hidden ancestor, or destroyed.
std::string hiddenReason(Node* n);

struct Outcome {
    enum class State { Holds, Fails, Error };
    State state = State::Error;
    std::string expected;
    std::string seen;
};
Outcome outcome(bool holds, std::string expected, std::string seen);

struct Check {
    std::string what;  // the expectation, for reports when evaluating fails outright
    std::function<Outcome()> eval;
};

enum class HostMode { Test, Desktop, Android };

class Run {
  public:
    Run(Runner& owner, std::string name, std::string baseDir);
    FileReport run(const std::string& text);

    // ---- what commands and checks use
    const Options& options() const { return opt_; }
    const std::string& baseDir() const { return baseDir_; }
    Runner& owner() { return owner_; }
    void fail(const Line& l, std::string expected, std::string seen);

    bool started() const { return started_; }
    // `boot` starts as the program does (the start-up hook moves on to the notice stage); a
    // plain start is the run as it stands after the notice, on the stage it names.
    void startRun(const Line& line, const std::string& stage, bool boot = false);

    // One frame of the fixed frame time; a stage that cannot load ends the file.
    void frame(const Line& line);
    // n frames; more than kMaxFramesPerLine is a failure of the line and runs none.
    void frames(const Line& line, long long n);
    // Frames until at least `s` seconds of frame time have passed (a LineError past the bound).
    int framesFor(double s) const;
    // The most frames at most `s` seconds of frame time hold (for `within`).
    int framesWithin(double s) const;
    Input& input() { return Engine::get().input; }

    Check compileCheck(Cursor& c);  // [not] CHECK, to the end of the line
    static Outcome evaluate(const Check& c);

    // Host messages, the driver's way: a node name or a reference to a component or node.
    bool deliverHost(const HostMessage& m);
    void applyHostMode(Node* root);
    void applyHostPlatform();
    // A stage by name, or a stage file relative to the scenario first, then the working folder.
    std::unique_ptr<Node> buildStage(const std::string& nameOrFile);

    // ---- the file's state
    float dt = 1.f / 60.f;
    glm::vec2 screen{1080, 1920};
    HostMode hostMode = HostMode::Test;
    bool hostGiven = false;  // a `host` line chose the mode
    SimulatedHost host;
    struct Delivery {
        bool tried = false;
        bool ok = false;
        std::string why;
    } delivery;
    std::size_t logMark = 0, hostMark = 0, shotMark = 0;

  private:
    void runLine(Line& line);
    void resetWorld();
    void finish();

    Runner& owner_;
    const Options& opt_;
    std::string name_;
    std::string baseDir_;
    FileReport report_;
    bool started_ = false;
    Engine::StageBuilder savedBuilder_;
    Engine::HostTargetResolver savedResolver_;
};

// A frame time below this is refused: with it, a second would be a million frames.
constexpr double kMinFrameTime = 1e-6;
// One hour: beyond any timer a game counts, and still exact in the engine's float time.
constexpr double kMaxFrameTime = 3600;
// At most this many frames on one line (about 28 minutes at 60 frames a second), so that a
// mistyped time fails its line instead of running for ever.
constexpr long long kMaxFramesPerLine = 100000;

// The component and operation that `REF.OPERATION` with `argc` arguments names: on a node, the
// first component that has it. A LineError when there is none.
struct OpTarget {
    Component* component = nullptr;
    const OpInfo* op = nullptr;
    std::string name;
};
OpTarget findOperation(RefExpr r, std::size_t argc);
// The arguments converted to the operation's parameters (a LineError naming the one that does
// not fit), and the call; invokeForResult keeps what it returned for `result`.
std::vector<Value> arguments(const OpTarget& t, const std::vector<ValueExpr>& args);
Value invoke(const OpTarget& t, const std::vector<ValueExpr>& args);
CallResult invokeForResult(const OpTarget& t, const std::vector<ValueExpr>& args, std::string text);

// ---- the command table ---------------------------------------------------------------------

struct Command {
    std::string_view name;
    bool setup;             // may come before the first frame without starting the run
    std::string_view help;  // the line's form
    void (*run)(Run& run, const Line& line, Cursor& c);
};
const std::vector<Command>& commands();
const Command* findCommand(std::string_view name);
// "frame, wait, ..., or a setup line (prefs, ...)": for an unknown command.
std::string commandList();

// ---- the check table -----------------------------------------------------------------------

struct CheckKind {
    std::string_view name;  // the word after `expect`
    std::string_view help;
    Check (*compile)(Run& run, Cursor& c, const std::string& word);
};
const std::vector<CheckKind>& checkKinds();
// `expect REF VALUE [~TOLERANCE]`: the check without a keyword.
Check compileValueCheck(Run& run, Cursor& c);

}  // namespace pb::scn
