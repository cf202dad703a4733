// The scenario driver: executes scenario lines against a fresh headless engine.
#include "ScenarioRunner.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/vec4.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <variant>

#include "AudioSource.h"
#include "Button.h"
#include "Canvas.h"
#include "Engine.h"
#include "EventSystem.h"
#include "Image.h"
#include "Input.h"
#include "Layout.h"
#include "Log.h"
#include "Platform.h"
#include "Prefs.h"
#include "Random.h"
#include "Renderer.h"
#include "ScenarioRefs.h"
#include "ScenarioSyntax.h"
#include "SimulatedHost.h"
#include "SpriteRenderer.h"
#include "Startup.h"
#include "Text.h"
#include "Toggle.h"
#include "Tween.h"

namespace pb::scn {

namespace fs = std::filesystem;

namespace {

// A line that cannot run as written, or whose action failed.
struct LineError {
    // Printed after "expected:" when runLine turns the error into a failure.
    std::string expected;
    // The half that survives when the error is thrown while a check is evaluated: evaluate() keeps
    // this text and puts the check's own description in place of `expected`.
    std::string seen;
};

// The stage could not be built: nothing after it can run.
struct AbortFile {};

// What evaluating a check gave. Error means the question could not be answered, for example
// because a reference led nowhere; it is kept apart from Fails so that `not` cannot turn it into a
// success.
struct Outcome {
    enum class State { Holds, Fails, Error };
    State state = State::Error;
    std::string expected;
    std::string seen;
};

// A compiled `expect` or `within` condition. Parsing happens once and reports syntax errors at
// once; eval may then run many times, as `within` calls it again after each frame.
struct Check {
    std::string what;  // the expectation, for reports when evaluating fails outright
    // Resolves its references anew at each call, so it sees the stage as it stands then. The
    // parsed parts are captured by value and do not depend on the cursor.
    std::function<Outcome()> eval;
};

// One scenario line with leading and trailing blanks removed. The number counts from 1 over the
// whole file, blank and comment lines included, so that it can be used in reports.
struct Line {
    int number = 0;
    std::string text;
    std::vector<Token> tokens;
};

// Test and Desktop both run as the desktop platform and differ in the isTest flag of the bridges;
// Android also changes the running platform and hands over the simulated host as the activity.
enum class HostMode { Test, Desktop, Android };

// Shown as the expected part when a command is unknown. A command added to execute() has to be
// added here by hand, and to isSetup() as well if it must not start the run.
const char* kCommands =
    "frame, wait, dt, within, tap, press, release, drag, pointer, key, click, call, set, "
    "host-callback, expect, clear-log, clear-host, clear-audio, screenshot, or a setup line "
    "(prefs, prefs-string, seed, random, screen, host, host-answer, start, boot)";

// Slack in seconds for comparing summed frame times. Adding 1/60 as a float three times gives
// slightly more than 0.05, and without the slack `within 0.05` would lose its third frame.
constexpr double kTimeEpsilon = 1e-6;

// Reads the tokens of one line from left to right.
class Cursor {
  public:
    // Keeps a reference to the tokens, not a copy, so the vector has to outlive the cursor. In
    // runLine both belong to the same line.
    Cursor(const std::vector<Token>& t, std::size_t pos) : t_(t), i_(pos) {}
    bool done() const { return i_ >= t_.size(); }
    // Needs a token to be left: callers test done() first, since there is no range check here.
    const Token& peek() const { return t_[i_]; }
    std::size_t pos() const { return i_; }
    // Steps back to a position taken from pos(), for a word that was read on trial and turned out
    // to belong to the next part, as in checkLog.
    void setPos(std::size_t p) { i_ = p; }
    const std::vector<Token>& tokens() const { return t_; }

    // Takes one token, quoted or not. `what` names the thing wanted and becomes the expected part
    // of the error at the end of the line. The result refers into the token vector, so it stays
    // valid while the cursor moves on.
    const Token& next(const std::string& what) {
        if (done()) throw LineError{what, "the end of the line"};
        return t_[i_++];
    }
    // Takes a token that must be unquoted, so that a command or keyword is not mixed up with a
    // string of the same letters.
    std::string word(const std::string& what) {
        const Token& t = next(what);
        if (t.quoted) throw LineError{what, fmt::format("the string {}", quote(t.text))};
        return t.text;
    }
    // A key or a name that may be written with or without quotes.
    std::string text(const std::string& what) { return next(what).text; }
    // A quoted token is refused here; bad reference syntax comes out of parseRef as a SyntaxError,
    // which runLine reports against the line.
    RefExpr ref(const std::string& what = "a reference") {
        const Token& t = next(what);
        if (t.quoted) throw LineError{what, fmt::format("the string {}", quote(t.text))};
        return parseRef(t.text);
    }
    // Here parseValue is handed the position and has to move it past what it reads; the loops that
    // collect values until done() end only because of that.
    ValueExpr value(const std::string& what = "a value") {
        if (done()) throw LineError{what, "the end of the line"};
        return parseValue(t_, i_);
    }
    // Takes the token only when it is exactly this unquoted word and otherwise leaves the position
    // alone, so a caller can try an optional word without having to step back.
    bool accept(const char* w) {
        if (!done() && !t_[i_].quoted && t_[i_].text == w) {
            ++i_;
            return true;
        }
        return false;
    }
    // Refuses leftover tokens. Commands call it after parsing and before acting, so a line with
    // something extra at its end is reported without having had its effect.
    void end() const {
        if (!done())
            throw LineError{"the end of the line",
                            fmt::format("extra {}", t_[i_].quoted ? quote(t_[i_].text)
                                                                  : "\"" + t_[i_].text + "\"")};
    }

  private:
    const std::vector<Token>& t_;
    std::size_t i_;
};

// A reference is read from the running stage and converted to float; a literal must be a number. A
// value of another kind is reported with its source text.
double number(const ValueExpr& v, const std::string& what) {
    if (v.kind == ValueExpr::Kind::Ref) return evalValue(v).toFloat();
    if (!v.isNumber()) throw LineError{what, v.text};
    return v.number();
}

// Stricter than number(): a literal has to be of the Int kind, and a reference has to hold a
// number before toInt is applied to it. The error shows what the reference held.
int integer(const ValueExpr& v, const std::string& what) {
    if (v.kind == ValueExpr::Kind::Ref) {
        Value x = evalValue(v);
        if (!x.isNumber()) throw LineError{what, describe(x)};
        return x.toInt();
    }
    if (v.kind != ValueExpr::Kind::Int) throw LineError{what, v.text};
    return v.i;
}

// A quoted string and a bare name both stand for their own letters. Other values are evaluated:
// one that holds a string gives it without quotes, and the rest give their described form.
std::string textValue(const ValueExpr& v) {
    if (v.kind == ValueExpr::Kind::String || v.kind == ValueExpr::Kind::Name) return v.s;
    Value x = evalValue(v);
    if (x.is<std::string>()) return x.as<std::string>();
    return describe(x);
}

// Puts a line break between the entries and none at the end; printReport later indents the
// continuation lines.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

// Checks compare asset paths without their extension, so a scenario may write either form:
// "a/b.svg" becomes "a/b". One extension at most is removed, so "a.svg.wav" becomes "a.svg".
std::string stripExtension(std::string p) {
    for (const char* ext : {".svg", ".wav", ".ogg"})
        if (p.ends_with(ext)) return p.substr(0, p.size() - std::string(ext).size());
    return p;
}

// On false `out` is left as it was. checkLog takes false to mean that the word is not a level and
// steps back to read it as the log text.
bool levelFromWord(const std::string& w, LogLevel& out) {
    if (w == "log")
        out = LogLevel::Log;
    else if (w == "warning")
        out = LogLevel::Warning;
    else if (w == "error")
        out = LogLevel::Error;
    else
        return false;
    return true;
}

// A hidden node, with the reason: its own flag or the first hidden ancestor.
std::string hiddenReason(Node* n) {
    // Asked first because a destroyed node counts as not shown in checkShown even when its own
    // flag is still on.
    if (n->destroyed()) return "destroyed";
    if (!n->activeSelf()) return "hidden (its own flag is off)";
    for (Node* p = n->parent(); p; p = p->parent())
        if (!p->activeSelf())
            return fmt::format("hidden (\"{}\" is hidden)",
                               p->path().empty() ? p->name : p->path());
    // Reached when neither the node nor an ancestor has its flag off, so there is no closer reason
    // to give.
    return "hidden";
}

// Starts at the node itself, so a canvas node finds its own canvas. With none on the way up it
// falls back to the main canvas, and screenCentre copes with a null result.
Canvas* canvasAbove(Node* n) {
    for (Node* p = n; p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>()) return c;
    return Canvas::main();
}

// Centre of a node's rectangle in screen pixels (origin bottom left, y up).
glm::vec2 screenCentre(Node* n) {
    // The middle comes from the rectangle's corner and size, not from the node's origin: corner
    // (0, 0) and size (100, 40) give (50, 20), wherever the pivot lies.
    glm::vec2 local = n->rectMin() + n->rectSize() * 0.5f;
    // The fourth component is 1 so that the matrix applies its translation as well as rotation and
    // scale.
    glm::vec4 w = n->worldMatrix() * glm::vec4(local, 0.f, 1.f);
    Canvas* c = canvasAbove(n);
    // With no canvas at all the world position is taken as the screen position.
    return c ? c->worldToScreen({w.x, w.y}) : glm::vec2(w.x, w.y);
}

// Is the token a reference rather than a picture or clip path?
bool isReferenceToken(const Token& t) {
    // Quotes force the reading as a path, and a leading "=" or "/" forces the reading as a
    // reference. What is left is a reference only if it parses as one and begins with a registered
    // type name.
    if (t.quoted) return false;
    if (t.text.starts_with("=") || t.text.starts_with("/")) return true;
    try {
        RefExpr r = parseRef(t.text);
        return r.head == RefExpr::Head::Type && TypeRegistry::get().find(r.type) != nullptr;
    } catch (const SyntaxError&) {
        // A path need not follow the reference syntax, so failing to parse is an answer here and
        // not an error of the line.
        return false;
    }
}

// Written as method(first, second), with the arguments in the form used for values elsewhere in
// the reports.
std::string describeCall(const SimulatedHost::Call& c) {
    std::string s = c.method + "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) s += (i ? ", " : "") + describe(c.args[i]);
    return s + ")";
}

// Runs one scenario file. The engine, preferences, log, audio and platform are shared by the whole
// process, so resetWorld() clears them before the first line and finish() after the last. The
// engine's hooks hold a pointer to this object, which makes finish() necessary before it is
// destroyed.
class FileRun {
  public:
    FileRun(Runner& owner, std::string name, std::string baseDir)
        : owner_(owner),
          opt_(owner.options()),
          name_(std::move(name)),
          baseDir_(std::move(baseDir)) {}

    // Reads the text line by line and carries on after a failed line; only AbortFile ends the loop
    // early. Either way finish() runs and the report holds the failures gathered so far.
    FileReport run(const std::string& text) {
        report_.file = name_;
        resetWorld();
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        Line lastLine;
        try {
            while (std::getline(in, raw)) {
                ++number;
                // Some editors put this mark before the first line. Left in place it would become
                // part of the first command's name.
                if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);  // UTF-8 BOM
                std::string_view sv(raw);
                // The carriage return matters for files with Windows line ends: runFile opens them
                // in binary mode, and getline cuts at the newline only.
                while (!sv.empty() && (sv.back() == '\r' || sv.back() == ' ' || sv.back() == '\t'))
                    sv.remove_suffix(1);
                std::size_t first = sv.find_first_not_of(" \t");
                // A "#" starts a comment only as the first visible character of a line; further
                // along, this loop passes it on with the rest of the text.
                if (first == std::string_view::npos || sv[first] == '#') continue;
                Line line;
                line.number = number;
                line.text = std::string(sv.substr(first));
                lastLine = line;
                runLine(line);
            }
            if (!started_) {
                Line eof{number, "(end of file)", {}};
                startRun(eof, opt_.firstStage);
            }
        } catch (const AbortFile&) {
        }
        finish();
        return report_;
    }

  private:
    // ---- per-file world ---------------------------------------------------------------------

    void resetWorld() {
        // The engine goes first, so that whatever taking down the previous stage leaves in the
        // tweens, preferences or log is cleared by the lines after it. The hooks are set last and
        // serve the stage loads of this run.
        Engine& e = Engine::get();
        e.reset();
        Tween::clearAll();
        // A store in memory keeps scenarios away from preferences saved on disk.
        Prefs::get().openInMemory();
        Prefs::get().deleteAll();
        Log::setEcho(opt_.echoLog);
        Log::clearMemory();
        // A fixed seed and an empty list of scripted draws make the draws repeatable; `seed` and
        // `random` lines change them from here.
        Random::seed(0);
        Random::script({});
        Audio::clearOneShots();
        EventSystem::get().reset();
        Platform::resetQuit();
        Platform::setRunning(RunningPlatform::Desktop);
        Platform::setActivity(nullptr);
        e.input = Input{};
        e.setScreenSize(screen_);
        // Stays installed for the whole run, so stages the program itself loads later are also
        // built from baseDir_ and get the host mode. The flag is set before the engine receives
        // the root.
        e.setStageBuilder([this](const std::string& stage) {
            auto root = app::buildStage(stage, baseDir_);
            applyHostMode(root.get());
            return root;
        });
        e.setHostTargetResolver([this](const HostMessage& m) { return deliverHost(m); });
    }

    // The stage is taken down while host_ and the hooks still exist. After that the activity is
    // cleared, because host_ dies with this object, and the program's usual builder and delivery
    // replace the lambdas that captured `this`.
    void finish() {
        Engine::get().reset();
        Tween::clearAll();
        Platform::setActivity(nullptr);
        Platform::setRunning(RunningPlatform::Desktop);
        Platform::resetQuit();
        app::installStageBuilder();
        app::installHostDelivery();
    }

    // Off test mode every bridge of a newly built stage starts with isTest off, before it awakes;
    // an explicit `host test` puts it in test mode whatever the stage file says.
    void applyHostMode(Node* root) {
        // The default mode without a `host` line leaves the flag as the stage file has it. An
        // explicit `host test` gets past this test and writes true.
        if ((hostMode_ == HostMode::Test && !hostGiven_) || !root) return;
        const ComponentType* bridge = TypeRegistry::get().find("Constant");
        if (!bridge) return;
        const FieldInfo* f = bridge->field("isTest");
        if (!f) return;
        root->visit([&](Node& n) {
            // Goes by isA, so components of types derived from the bridge are switched too.
            for (const auto& c : n.components())
                if (c->componentType() && c->componentType()->isA(*bridge))
                    f->on(c.get()).set(Value(hostMode_ == HostMode::Test));
        });
    }

    // Called by startRun once the mode is settled. The activity points at host_ itself, so calls
    // made through it are recorded where the `host` checks look.
    void applyHostPlatform() {
        Platform::setRunning(hostMode_ == HostMode::Android ? RunningPlatform::Android
                                                            : RunningPlatform::Desktop);
        Platform::setActivity(hostMode_ == HostMode::Android ? &host_ : nullptr);
    }

    // Serves a message in one of two ways: by node name first, and if no node has that name, as a
    // reference to a component or node. The outcome is left in delivery_, where `host-callback`
    // reads it after its frame.
    bool deliverHost(const HostMessage& m) {
        // Set before the target is looked up, so that a message that arrived and was refused can
        // be told from one that never arrived.
        delivery_.tried = true;
        std::string why;
        // A node with the name settles the matter: if it does not take the operation, the delivery
        // fails and the name is not tried as a reference.
        if (app::findNodeByName(Engine::get().stage(), m.target)) {
            delivery_.ok = app::deliverToNode(m, &why);
            delivery_.why = why;
            if (!delivery_.ok)
                Log::warning(fmt::format("host message {}.{} not delivered: {}", m.target,
                                         m.operation, why));
            return delivery_.ok;
        }
        // Not a node name: a reference to a component or a node.
        Resolved r;
        bool found = false;
        try {
            r = resolve(m.target);
            found = true;
        } catch (const std::exception& e) {
            // An unresolvable target becomes the reason for a failed delivery. Letting the
            // exception out would end the engine's frame instead.
            delivery_.why =
                fmt::format("no node named \"{}\", and as a reference: {}", m.target, e.what());
        }
        if (found) {
            if (auto* c = dynamic_cast<Component*>(r.object())) {
                const ComponentType* t = c->componentType();
                // Host messages reach this point with a target and an operation only, so just an
                // operation without parameters fits.
                if (t && t->op(m.operation, 0)) {
                    t->call(c, m.operation, {});
                    delivery_.ok = true;
                    return true;
                }
                delivery_.why = fmt::format("{} has no operation {} without arguments",
                                            describeObject(c), m.operation);
            } else if (Node* n = dynamic_cast<Node*>(r.object())) {
                delivery_.ok = app::callOnFirstComponent(n, m.operation, &why);
                delivery_.why = why;
                if (delivery_.ok) return true;
            } else {
                delivery_.why = fmt::format("{} is not a node or component", m.target);
            }
        }
        // Written out because delivery_ may still say ok from an earlier message in the same
        // frame.
        delivery_.ok = false;
        Log::warning(fmt::format("host message {}.{} not delivered: {}", m.target, m.operation,
                                 delivery_.why));
        return false;
    }

    // ---- reporting ----------------------------------------------------------------------------

    void fail(const Line& l, std::string expected, std::string seen) {
        // Records the failure and returns; it does not stop the line. Code that has to give up the
        // rest of the line throws LineError, which ends up here through runLine.
        report_.failures.push_back({l.number, l.text, std::move(expected), std::move(seen)});
    }

    // ---- dispatch -----------------------------------------------------------------------------

    void runLine(Line& line) {
        // The handlers turn each kind of error into one failure with its own wording. The one for
        // std::exception stays last, since placed earlier it would catch the errors derived from
        // it. AbortFile is passed on to run().
        try {
            line.tokens = tokenize(line.text);
            Cursor c(line.tokens, 0);
            std::string cmd = c.word("a command");
            // The first line that is not setup starts the default stage by itself, so `frame 0` as
            // a first command loads the stage and runs no frame.
            if (!isSetup(cmd) && !started_) startRun(line, opt_.firstStage);
            execute(line, cmd, c);
        } catch (const AbortFile&) {
            throw;
        } catch (const LineError& e) {
            fail(line, e.expected, e.seen);
        } catch (const SyntaxError& e) {
            fail(line, e.expected, e.seen);
        } catch (const ResolveError& e) {
            fail(line, "a reference that leads somewhere", e.what());
        } catch (const ReflectError& e) {
            fail(line, "a value the field or operation accepts", e.what());
        } catch (const LayoutErrors& e) {
            fail(line, "the stage to load", joinLines(e.lines));
            // A stage with layout errors leaves nothing for later lines to act on, so one report
            // replaces a failure for each of them.
            throw AbortFile{};
        } catch (const std::exception& e) {
            fail(line, "the line to run", fmt::format("exception: {}", e.what()));
        }
    }

    // These commands do not start the run by themselves. `start` and `boot` are among them because
    // they call startRun on their own, with their own stage name; otherwise the default stage
    // would load first.
    static bool isSetup(const std::string& cmd) {
        return cmd == "prefs" || cmd == "prefs-string" || cmd == "seed" || cmd == "random" ||
               cmd == "screen" || cmd == "host" || cmd == "host-answer" || cmd == "start" ||
               cmd == "boot";
    }

    void execute(const Line& line, const std::string& cmd, Cursor& c) {
        // Setup
        if (cmd == "prefs") {
            // All parts are parsed and the end of the line checked before the store is touched;
            // the other commands follow the same order.
            std::string key = c.text("a preference key");
            int v = integer(c.value("an integer"), "an integer value");
            c.end();
            Prefs::get().setInt(key, v);
        } else if (cmd == "prefs-string") {
            std::string key = c.text("a preference key");
            ValueExpr v = c.value("a quoted text");
            c.end();
            std::string text;
            if (v.kind == ValueExpr::Kind::String) {
                text = v.s;
            } else if (v.kind == ValueExpr::Kind::Ref) {
                Value x = evalValue(v);
                if (!x.is<std::string>()) throw LineError{"a text", describe(x)};
                text = x.as<std::string>();
            } else {
                // A bare word or a number is refused, so text to be stored has to be quoted or
                // come from a reference to a string.
                throw LineError{"a quoted text", v.text};
            }
            Prefs::get().setString(key, text);
        } else if (cmd == "seed") {
            int n = integer(c.value("a seed"), "an integer seed");
            c.end();
            Random::seed(std::uint32_t(n));  // scripted draws still come first
        } else if (cmd == "random") {
            // The numbers are gathered first and handed over together, so one bad number leaves
            // the earlier script of draws in place.
            std::deque<float> values;
            while (!c.done()) values.push_back(float(number(c.value(), "a number")));
            if (values.empty()) throw LineError{"one or more numbers", "none"};
            Random::script(std::move(values));
        } else if (cmd == "screen") {
            int w = integer(c.value("a width"), "a width in pixels");
            int h = integer(c.value("a height"), "a height in pixels");
            c.end();
            if (w <= 0 || h <= 0) throw LineError{"a positive width and height", line.text};
            // Kept as well as passed to the engine: startRun applies it again, and screenshots
            // take their size from it.
            screen_ = {float(w), float(h)};
            Engine::get().setScreenSize(screen_);
            // The canvases take the new size now, so that the next tap lands where it is drawn.
            if (Node* stage = Engine::get().stage())
                for (int i = 0; i < stage->childCount(); ++i)
                    if (auto* canvas = stage->child(i)->getComponent<Canvas>())
                        canvas->fitToScreen(screen_);
        } else if (cmd == "host") {
            std::string m = c.word("test, desktop or android");
            c.end();
            // The mode decides the platform and the bridges' flags while the stage is being built,
            // so a change after the start would leave a half-switched run.
            if (started_) throw LineError{"host before the run starts", "the run has started"};
            if (m == "test")
                hostMode_ = HostMode::Test;
            else if (m == "desktop")
                hostMode_ = HostMode::Desktop;
            else if (m == "android")
                hostMode_ = HostMode::Android;
            else
                throw LineError{"test, desktop or android", "\"" + m + "\""};
            // Set for `host test` too. It is what separates that line from the silent default, in
            // which the stage file's own flag counts.
            hostGiven_ = true;
        } else if (cmd == "host-answer") {
            std::string method = c.text("a host method name");
            ValueExpr v = c.value("the answer");
            c.end();
            // A reference is evaluated here, so the answer is what it gives at this line and not
            // at the time of the call.
            host_.setAnswer(method, evalValue(v));
        } else if (cmd == "start") {
            std::string stage = c.done() ? opt_.firstStage : c.text("a stage name");
            c.end();
            if (started_) throw LineError{"start before the run starts", "the run has started"};
            startRun(line, stage);
        } else if (cmd == "boot") {
            std::string stage = c.done() ? opt_.firstStage : c.text("a stage name");
            c.end();
            if (started_) throw LineError{"boot before the run starts", "the run has started"};
            startRun(line, stage, true);
        }
        // Time
        else if (cmd == "frame") {
            // No number means one frame, and 0 is allowed.
            int n = c.done() ? 1 : integer(c.value(), "a number of frames");
            c.end();
            if (n < 0) throw LineError{"a number of frames, 0 or more", std::to_string(n)};
            for (int i = 0; i < n; ++i) frame(line);
        } else if (cmd == "wait") {
            double s = number(c.value("seconds"), "seconds");
            c.end();
            if (s < 0) throw LineError{"seconds, 0 or more", line.text};
            waitFor(line, s);
        } else if (cmd == "dt") {
            double s = number(c.value("seconds"), "seconds");
            c.end();
            // Written as a negation so that NaN is refused as well; a frame time of 0 would also
            // keep framesFor() from ending.
            if (!(s > 0)) throw LineError{"a frame time above 0", line.text};
            // Holds for the following lines until the next `dt`. The command does not count as
            // setup, so as the first one of a file it starts the run.
            dt_ = float(s);
        } else if (cmd == "within") {
            double s = number(c.value("seconds"), "seconds");
            if (s < 0) throw LineError{"seconds, 0 or more", line.text};
            // Takes the rest of the line as the condition. It is compiled before a frame runs, so
            // a mistake in it costs no frame time.
            Check check = compileCheck(c);
            within(line, s, check);
        }
        // Input
        else if (cmd == "tap") {
            // The position is worked out once, before the press. Two frames follow, one with the
            // pointer down and one after the release. Unlike `click`, the node is not tested for
            // being shown: the tap goes to a place on the screen.
            glm::vec2 p = centreOf(c);
            c.end();
            input().press(p);
            frame(line);
            input().release();
            frame(line);
        } else if (cmd == "press") {
            // Leaves the pointer down after its frame; a later `release` lets go.
            glm::vec2 p = centreOf(c);
            c.end();
            input().press(p);
            frame(line);
        } else if (cmd == "release") {
            c.end();
            input().release();
            frame(line);
        } else if (cmd == "drag") {
            glm::vec2 p = centreOf(c);
            float dx = float(number(c.value("DX"), "a distance in pixels"));
            float dy = float(number(c.value("DY"), "a distance in pixels"));
            double s = number(c.value("seconds"), "seconds");
            c.end();
            drag(line, p, {dx, dy}, s);
        } else if (cmd == "pointer") {
            std::string what = c.word("down, move or up");
            // Works on raw screen coordinates without a node, and like the other input commands
            // runs one frame per step.
            if (what == "down" || what == "move") {
                float x = float(number(c.value("X"), "X in pixels"));
                float y = float(number(c.value("Y"), "Y in pixels"));
                c.end();
                if (what == "down")
                    input().press({x, y});
                else
                    input().move({x, y});
            } else if (what == "up") {
                c.end();
                input().release();
            } else {
                throw LineError{"down, move or up", "\"" + what + "\""};
            }
            frame(line);
        } else if (cmd == "key") {
            std::string name = c.word("a key name");
            c.end();
            Key k{};
            if (!keyFromName(name, k)) throw LineError{"Delete, G, K, S or A", "\"" + name + "\""};
            input().keysDown.insert(k);
            frame(line);
        } else if (cmd == "click") {
            // Calls the handler directly and runs no frame, so an effect that needs one shows only
            // after a following `frame` or `wait`.
            RefExpr r = c.ref();
            c.end();
            click(r);
        }
        // Direct
        else if (cmd == "call") {
            call(c);
        } else if (cmd == "set") {
            set(c);
        } else if (cmd == "host-callback") {
            std::string target = c.text("a node name or a reference");
            std::string op = c.word("an operation");
            c.end();
            // Forgets the previous delivery; otherwise its result would pass for this one when the
            // message does not arrive.
            delivery_ = {};
            // Posting only queues the message. The frame on the next line gives the engine the
            // chance to hand it to deliverHost().
            Engine::get().postHostMessage({target, op});
            frame(line);
            if (!delivery_.tried)
                fail(line, fmt::format("{} to take {}", target, op), "the call was not delivered");
            else if (!delivery_.ok)
                fail(line, fmt::format("{} to take {}", target, op), delivery_.why);
        }
        // Checks
        else if (cmd == "expect") {
            // Evaluated once, against the state as it is: no frame runs before or after. `within`
            // is the form that waits.
            Check check = compileCheck(c);
            Outcome o = evaluate(check);
            if (o.state != Outcome::State::Holds) fail(line, o.expected, o.seen);
        } else if (cmd == "clear-log") {
            c.end();
            // Moves the mark instead of erasing entries. The log checks count from the mark
            // onwards; `clear-host` and `clear-audio` work the same way on their own lists.
            logMark_ = Log::entries().size();
        } else if (cmd == "clear-host") {
            c.end();
            hostMark_ = host_.calls().size();
        } else if (cmd == "clear-audio") {
            c.end();
            shotMark_ = Audio::oneShots().size();
        } else if (cmd == "screenshot") {
            std::string file = c.text("a file name");
            c.end();
            screenshot(file);
        } else {
            throw LineError{kCommands, fmt::format("unknown command \"{}\"", cmd)};
        }
    }

    // ---- starting, frames and time ------------------------------------------------------------

    // `boot` starts as the program does: the start-up hook passes through the notice stage. A
    // plain start is the run as it stands after the notice, on the stage it names.
    void startRun(const Line& line, const std::string& stage, bool boot = false) {
        // From here on `host`, `start` and `boot` are refused, and later lines do not start a
        // second run.
        started_ = true;
        // Has to come before the stage is loaded, since the hooks would otherwise act on that
        // load.
        if (!boot) Engine::get().skipStartupHooks();
        applyHostPlatform();
        Engine::get().setScreenSize(screen_);
        try {
            if (stage.ends_with(".json")) {
                // A stage file is a test fixture: it is installed as it is, without the
                // program's start-up step (which would move on to the notice stage).
                auto root = app::buildStage(stage, baseDir_);
                // This path calls the stage builder function directly and not the hook installed
                // in resetWorld, so the host mode has to be applied by hand.
                applyHostMode(root.get());
                Engine::get().setStage(std::move(root), stage);
            } else {
                Engine::get().loadStageNow(stage);
            }
        } catch (const LayoutErrors& e) {
            // Some layout errors may come without separate lines; the general message then keeps
            // the report from being blank.
            fail(line, fmt::format("stage {} to load", stage),
                 e.lines.empty() ? std::string(e.what()) : joinLines(e.lines));
            throw AbortFile{};
        } catch (const std::exception& e) {
            fail(line, fmt::format("stage {} to load", stage), e.what());
            throw AbortFile{};
        }
    }

    Input& input() { return Engine::get().input; }

    // One engine step of dt_ seconds. Input's endFrame() runs on the failing paths as well, so
    // what belongs to this frame's input does not reach the next one.
    void frame(const Line& line) {
        Engine& e = Engine::get();
        try {
            e.frame(dt_);
        } catch (const LayoutErrors& err) {
            e.input.endFrame();
            fail(line, "the requested stage to load",
                 err.lines.empty() ? std::string(err.what()) : joinLines(err.lines));
            // A stage asked for during the frame could not be built, so the file ends here. Other
            // exceptions fail the current line only, along with the frames it had left.
            throw AbortFile{};
        } catch (const std::exception& err) {
            e.input.endFrame();
            throw LineError{"the frame to run", fmt::format("exception: {}", err.what())};
        }
        e.input.endFrame();
    }

    // Frames until at least `s` seconds of frame time have passed.
    int framesFor(double s) const {
        // Rounds up: at 1/60 a wait of 0.04 s needs 3 frames, as two reach only 0.033. The epsilon
        // keeps exact multiples exact, so 0.05 also gives 3 and not 4. Zero seconds gives none.
        int n = 0;
        for (double t = 0; t + kTimeEpsilon < s; t += dt_) ++n;
        return n;
    }

    void waitFor(const Line& line, double s) {
        int n = framesFor(s);
        for (int i = 0; i < n; ++i) frame(line);
    }

    // At most `s` seconds of frame time: no frame that would take the total past it.
    void within(const Line& line, double s, const Check& check) {
        // Tested before the first frame, so a condition that already holds passes without time
        // moving on, even with `within 0`.
        Outcome o = evaluate(check);
        // Here t is the total after the coming frame, so the count rounds down: at 1/60, `within
        // 0.04` allows 2 frames where `wait 0.04` runs 3. An Error outcome keeps the loop going as
        // Fails does, so the thing asked about may appear later.
        for (double t = dt_; o.state != Outcome::State::Holds && t <= s + kTimeEpsilon; t += dt_) {
            frame(line);
            o = evaluate(check);
        }
        // Reports the last evaluation only. An exception from a frame leaves this method earlier
        // and is reported by runLine.
        if (o.state != Outcome::State::Holds)
            fail(line, fmt::format("within {}s: {}", describe(Value(float(s))), o.expected),
                 o.seen);
    }

    void drag(const Line& line, glm::vec2 from, glm::vec2 by, double s) {
        // At least one move, so a drag of 0 seconds still covers its distance. With 0.05 s at 1/60
        // there are 3 moves, and with the press and release 5 frames.
        int n = std::max(1, framesFor(s));
        input().press(from);
        frame(line);
        for (int i = 1; i <= n; ++i) {
            // Each position is computed from the start and not from the previous one, so no error
            // builds up and the last move, with a factor of 1, covers the full distance. For 90
            // pixels in 3 moves that is 30, 60 and 90.
            input().move(from + by * (float(i) / float(n)));
            frame(line);
        }
        input().release();
        frame(line);
    }

    // ---- input and direct actions -------------------------------------------------------------

    glm::vec2 centreOf(Cursor& c) {
        // Resolved against the stage at the time of the call; a reference to a component serves as
        // well, through its node.
        RefExpr r = c.ref();
        Node* n = nodeOf(resolve(r));
        return screenCentre(n);
    }

    void click(const RefExpr& r) {
        Resolved x = resolve(r);
        Node* n = nodeOf(x);
        // A direct click would reach a hidden button, which no player could press, so that case is
        // an error with the reason the node is hidden.
        if (!n->activeInHierarchy()) throw LineError{"a shown button to click", hiddenReason(n)};
        // As a tap would: a Button before a Toggle, and a switched-off component takes no click.
        Button* button = nullptr;
        Toggle* toggle = nullptr;
        // Remembers that a Button or Toggle was there at all, whether enabled or not, to tell a
        // click without effect from a wrong target.
        bool any = false;
        for (const auto& k : n->components()) {
            auto* b = dynamic_cast<Button*>(k.get());
            auto* t = dynamic_cast<Toggle*>(k.get());
            any = any || b || t;
            // Keeps the first enabled one in component order and passes over those switched off.
            if (b && b->enabled() && !button) button = b;
            if (t && t->enabled() && !toggle) toggle = t;
        }
        if (button) {
            button->click();
            return;
        }
        if (toggle) {
            toggle->click();
            return;
        }
        // With every Button and Toggle on the node switched off, the click does nothing and the
        // line still passes.
        if (any) return;
        throw LineError{"a Button or Toggle on the node",
                        fmt::format("none on \"{}\"", n->path().empty() ? n->name : n->path())};
    }

    void call(Cursor& c) {
        // Calls an operation through the type registry: the last step of the reference names the
        // operation, the steps before it the target, and the remaining tokens are the arguments.
        // No frame runs.
        RefExpr r = c.ref("REF.OPERATION");
        if (r.steps.empty() || r.steps.back().kind != RefStep::Kind::Field)
            throw LineError{"REF.OPERATION", fmt::format("\"{}\" names no operation", r.text)};
        std::string op = r.steps.back().name;
        // What is left after this is the target alone. r.text still holds the whole spelling, for
        // messages.
        r.steps.pop_back();
        std::vector<ValueExpr> args;
        while (!c.done()) args.push_back(c.value());
        Resolved target = resolve(r);

        Component* comp = dynamic_cast<Component*>(target.object());
        const OpInfo* info = nullptr;
        // A component named outright is the only candidate. For a node, its components are tried
        // in order and the first with this operation and this number of arguments is taken.
        if (comp) {
            if (comp->componentType()) info = comp->componentType()->op(op, args.size());
        } else {
            Node* n = nodeOf(target);
            for (const auto& k : n->components()) {
                if (!k->componentType()) continue;
                if ((info = k->componentType()->op(op, args.size()))) {
                    comp = k.get();
                    break;
                }
            }
        }
        if (!info) {
            std::string where = comp ? describeObject(comp) : describeObject(nodeOf(target));
            std::vector<std::size_t> counts;
            // Looks through the type and its bases for the same name with other parameter counts,
            // to make the message useful: with versions for 0 and 2 called with one argument, it
            // says "takes 0 or 2 argument(s), not 1".
            for (const ComponentType* t = comp ? comp->componentType() : nullptr; t; t = t->base)
                for (const auto& o : t->ops)
                    if (o.name == op) counts.push_back(o.params.size());
            std::string seen = counts.empty()
                                   ? fmt::format("{} has no operation {}", where, op)
                                   : fmt::format("{}.{} takes {} argument(s), not {}", where, op,
                                                 fmt::join(counts, " or "), args.size());
            throw LineError{fmt::format("an operation {} with {} argument(s)", op, args.size()),
                            seen};
        }
        std::vector<Value> values;
        for (std::size_t i = 0; i < args.size(); ++i) {
            try {
                // The operation was looked up by its number of arguments, so params has an entry
                // for each index. Its type guides the evaluation, for example when a reference has
                // to become a component of a certain type.
                values.push_back(evalValue(args[i], info->params[i]));
            } catch (const ResolveError& e) {
                throw LineError{
                    fmt::format("argument {} of {}: a {}", i + 1, op, typeLabel(*info->params[i])),
                    e.what()};
            }
        }
        // Reached only when all arguments have been converted, so a bad one stops the call before
        // it has an effect.
        info->invoke(comp, values);
    }

    void set(Cursor& c) {
        RefExpr r = c.ref();
        std::vector<ValueExpr> vals;
        while (!c.done()) vals.push_back(c.value());
        if (vals.empty()) throw LineError{"a value", "the end of the line"};
        Resolved x = resolve(r);
        // A reference can also end at a node or component, which has no single value to assign.
        if (x.kind != Resolved::Kind::Value)
            throw LineError{"a field or property to set",
                            fmt::format("{} is {}", r.text, describeObject(x.object()))};
        const TypeInfo& t = x.ref.type();
        Value v;
        try {
            // One value is evaluated with the field's type in view. Several are first joined to a
            // vector or colour and then converted, so `set REF 1 2 3` works for a field of three
            // components.
            v = vals.size() == 1 ? evalValue(vals[0], &t) : t.convert(vectorOf(vals, t));
        } catch (const ResolveError& e) {
            throw LineError{fmt::format("a value for {} (a {})", r.text, typeLabel(t)), e.what()};
        } catch (const ReflectError& e) {
            throw LineError{fmt::format("a value for {} (a {})", r.text, typeLabel(t)), e.what()};
        }
        // The conversion is finished by now, so a value that does not fit leaves the field as it
        // was.
        x.ref.set(v);
    }

    // `1 2 3` written for a vector or a colour.
    static Value vectorOf(const std::vector<ValueExpr>& vals, const TypeInfo& t) {
        std::vector<float> f;
        for (const auto& v : vals) f.push_back(float(number(v, "a number")));
        // The number of values has to match the kind exactly. Three numbers for a two-part vector
        // match none of the cases and end in the error below.
        if (t.kind == TypeInfo::Kind::Vec2 && f.size() == 2) return Value(glm::vec2(f[0], f[1]));
        if (t.kind == TypeInfo::Kind::Vec3 && f.size() == 3)
            return Value(glm::vec3(f[0], f[1], f[2]));
        if (t.kind == TypeInfo::Kind::Color && f.size() == 4)
            return Value(Color{f[0], f[1], f[2], f[3]});
        throw LineError{fmt::format("one value for a {}", typeLabel(t)),
                        fmt::format("{} values", vals.size())};
    }

    void screenshot(const std::string& file) {
        fs::path p(file);
        // Relative names go below the shots folder if one is set, or else beside the scenario; an
        // absolute path is used as it is.
        if (p.is_relative()) p = fs::path(opt_.shotsDir.empty() ? baseDir_ : opt_.shotsDir) / p;
        std::error_code ec;
        // The error code is not looked at, as a folder that could not be made shows up when
        // savePng fails.
        if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
        Renderer& r = owner_.renderer(int(screen_.x), int(screen_.y));
        // Draws the stage as it stands, without running a frame first.
        r.draw(Engine::get().stage());
        if (!r.savePng(p.string()))
            throw LineError{"a PNG written", "could not write " + p.string()};
    }

    // ---- checks -------------------------------------------------------------------------------

    static Outcome outcome(bool holds, std::string expected, std::string seen) {
        return {holds ? Outcome::State::Holds : Outcome::State::Fails, std::move(expected),
                std::move(seen)};
    }

    // Evaluates a check and turns what it throws into an Error outcome with the check's
    // description. This lets `within` go on trying while, say, a panel does not exist yet.
    static Outcome evaluate(const Check& c) {
        try {
            return c.eval();
        } catch (const ResolveError& e) {
            return {Outcome::State::Error, c.what, e.what()};
        } catch (const ReflectError& e) {
            return {Outcome::State::Error, c.what, e.what()};
        } catch (const LineError& e) {
            return {Outcome::State::Error, c.what, e.seen};
        } catch (const std::exception& e) {
            return {Outcome::State::Error, c.what, fmt::format("exception: {}", e.what())};
        }
    }

    // Reads an optional `not`, the check itself and the end of the line. The checks leave the end
    // to this method, so extra tokens are refused in one place.
    Check compileCheck(Cursor& c) {
        bool negate = c.accept("not");
        Check k = compilePositive(c);
        c.end();
        if (!negate) return k;
        Check n;
        n.what = "not " + k.what;
        n.eval = [inner = k.eval, what = n.what] {
            Outcome o = inner();
            // Swaps Holds and Fails and leaves Error alone, so `expect not shown X` still fails
            // when X cannot be found. The seen part needs no change: it tells the state, not the
            // verdict.
            if (o.state == Outcome::State::Holds)
                o.state = Outcome::State::Fails;
            else if (o.state == Outcome::State::Fails)
                o.state = Outcome::State::Holds;
            o.expected = what;
            return o;
        };
        return n;
    }

    Check compilePositive(Cursor& c) {
        if (c.done()) throw LineError{"a check", "the end of the line"};
        // A word listed here needs a branch below: without one it falls through to checkOneShot. A
        // word with a branch but missing here is taken for a reference.
        static const std::set<std::string> kinds = {
            "shown",   "hidden",  "panel",         "text",       "color", "sprite",     "pref",
            "no-pref", "log",     "log-count",     "no-log",     "host",  "host-count", "no-host",
            "audio",   "oneshot", "oneshot-count", "no-oneshot", "quit",  "stage"};
        const Token& first = c.peek();
        // What is not a known check word begins a comparison, REF VALUE. A quoted first token goes
        // the same way and is refused there by ref().
        if (first.quoted || !kinds.count(first.text)) return checkValue(c);
        std::string w = c.word("a check");
        if (w == "shown" || w == "hidden") return checkShown(c.ref(), w == "shown");
        if (w == "panel") return checkPanel(c.text("a panel type"));
        if (w == "text") return checkText(c);
        if (w == "color") return checkColor(c);
        if (w == "sprite") return checkSprite(c);
        if (w == "pref" || w == "no-pref") return checkPref(c, w == "pref");
        if (w == "log" || w == "log-count" || w == "no-log") return checkLog(c, w);
        if (w == "host" || w == "host-count" || w == "no-host") return checkHost(c, w);
        if (w == "audio") return checkAudio(c);
        if (w == "stage") {
            std::string name = c.text("a stage name");
            c.end();
            std::string what = "stage " + name + " loaded";
            return {what, [name, what] {
                        // Read when the check runs, so `within` can wait for a stage change.
                        const std::string& now = Engine::get().stageName();
                        return outcome(now == name, what, "stage " + now);
                    }};
        }
        if (w == "quit")
            return {"the application to quit", [] {
                        bool q = Platform::quitRequested();
                        return outcome(q, "the application to quit",
                                       q ? "quit requested" : "no quit requested");
                    }};
        return checkOneShot(c, w);
    }

    Check checkShown(RefExpr r, bool wantShown) {
        std::string what = fmt::format("{} {}", r.text, wantShown ? "shown" : "hidden");
        return {what, [r, wantShown, what] {
                    // The reference has to resolve for `hidden` as well as for `shown`: one that
                    // leads nowhere is an Error, not a hidden node.
                    Node* n = nodeOf(resolve(r));
                    bool shown = n->activeInHierarchy() && !n->destroyed();
                    return outcome(shown == wantShown, what, shown ? "shown" : hiddenReason(n));
                }};
    }

    // Holds when three things agree: the manager's nowOpenPanel is the wanted panel, that panel's
    // node is shown, and no other registered panel is. The fields are read through the type
    // registry, so no header of the manager is needed.
    Check checkPanel(std::string panel) {
        std::string what = fmt::format("panel {} open and the only registered panel shown", panel);
        return {what, [panel, what] {
                    const ComponentType& t = componentType("PanelManager");
                    auto all = liveComponents(t);
                    // With none or several live managers there is no telling whose panel is meant,
                    // so the check gives an Error.
                    if (all.size() != 1)
                        throw ResolveError(fmt::format("{} live PanelManager", all.size()));
                    Component* pm = all[0];
                    const FieldInfo* now = t.field("nowOpenPanel");
                    const FieldInfo* dic = t.field("panelDic");
                    if (!now || !dic || !dic->address)
                        throw ResolveError("PanelManager has no nowOpenPanel or panelDic field");
                    Ref nowRef = now->on(pm);
                    int want = 0;
                    try {
                        // The name is first tried as a value of the field's own type, such as an
                        // enumerator; a plain number is accepted when that fails.
                        want = nowRef.type().convert(Value(panel)).toInt();
                    } catch (const ReflectError&) {
                        auto k = parseInt(panel);
                        if (!k) throw ResolveError(fmt::format("no panel type {}", panel));
                        want = *k;
                    }
                    int open = nowRef.get().toInt();
                    const TypeInfo& mt = *dic->type;
                    void* addr = dic->address(pm);
                    std::vector<std::string> shown;
                    // Starts as true, so with nothing shown it is wantedShown that makes the check
                    // fail. With 2 wanted and both 2 and 5 shown, onlyWanted turns false and the
                    // report lists both.
                    bool onlyWanted = true, wantedShown = false;
                    for (const Value& key : mt.keys(addr)) {
                        void* slot = mt.find(addr, key);
                        Object* o = slot ? mt.element->get(slot).toObject() : nullptr;
                        auto* panelComp = dynamic_cast<Component*>(o);
                        // An entry without a component counts as not shown, and so does one whose
                        // node or an ancestor is switched off.
                        if (!panelComp || !panelComp->node()->activeInHierarchy()) continue;
                        shown.push_back(mt.key->enumName(key.toInt()));
                        if (key.toInt() == want)
                            wantedShown = true;
                        else
                            onlyWanted = false;
                    }
                    std::string seen = fmt::format(
                        "nowOpenPanel {}; shown: {}", describe(Value(open), &nowRef.type()),
                        shown.empty() ? std::string("none")
                                      : fmt::format("{}", fmt::join(shown, ", ")));
                    return outcome(open == want && wantedShown && onlyWanted, what, seen);
                }};
    }

    Check checkText(Cursor& c) {
        RefExpr r = c.ref();
        ValueExpr v = c.value("a quoted text");
        std::string what = fmt::format("{} text {}", r.text, v.text);
        return {what, [r, v, what] {
                    Resolved x = resolve(r);
                    std::string actual;
                    // A reference to a string field is compared directly; anything else has to
                    // lead to a Text component, whose text is used.
                    if (x.kind == Resolved::Kind::Value &&
                        x.ref.type().kind == TypeInfo::Kind::String) {
                        actual = x.ref.get().as<std::string>();
                    } else {
                        Text* t = componentOf<Text>(x);
                        if (!t) throw ResolveError(fmt::format("no Text on {}", r.text));
                        actual = t->text;
                    }
                    // Evaluated with the check and not while parsing, so a reference on the
                    // right-hand side is also current. The report then shows its value in place of
                    // its spelling.
                    std::string want = textValue(v);
                    return outcome(actual == want, fmt::format("{} text {}", r.text, quote(want)),
                                   quote(actual));
                }};
    }

    Check checkColor(Cursor& c) {
        RefExpr r = c.ref();
        std::vector<ValueExpr> ch;
        // All four channels are required, alpha included; a shorter list is an error of the line.
        for (int i = 0; i < 4; ++i) ch.push_back(c.value("R G B A (0 to 255)"));
        std::string what = fmt::format("{} color {} {} {} {}", r.text, ch[0].text, ch[1].text,
                                       ch[2].text, ch[3].text);
        return {
            what, [r, ch, what] {
                Resolved x = resolve(r);
                Color col;
                Object* named = x.object();
                // The order decides which colour is meant: a colour field first, then a Text or
                // SpriteRenderer named directly, and after that whatever the node carries, Image
                // before Text before SpriteRenderer.
                if (x.kind == Resolved::Kind::Value && x.ref.type().kind == TypeInfo::Kind::Color) {
                    col = x.ref.get().as<Color>();
                } else if (auto* ti = dynamic_cast<Text*>(named)) {
                    // A Text or SpriteRenderer named itself wins over an Image beside it.
                    col = ti->color;
                } else if (auto* sp = dynamic_cast<SpriteRenderer*>(named)) {
                    col = sp->color;
                } else if (auto* img = componentOf<Image>(x)) {
                    col = img->color;
                } else if (auto* t = componentOf<Text>(x)) {
                    col = t->color;
                } else if (auto* s = componentOf<SpriteRenderer>(x)) {
                    col = s->color;
                } else {
                    throw ResolveError(
                        fmt::format("no Image, Text or SpriteRenderer on {}", r.text));
                }
                // Colours are stored from 0 to 1 and written from 0 to 255. A stored 0.5 gives
                // 127.5 and rounds to 128.
                int seen[4] = {int(std::lround(col.r * 255)), int(std::lround(col.g * 255)),
                               int(std::lround(col.b * 255)), int(std::lround(col.a * 255))};
                bool ok = true;
                // One step of difference per channel is allowed for rounding, so for a stored 0.5
                // the values 127, 128 and 129 pass.
                for (int i = 0; i < 4; ++i)
                    ok = ok && std::abs(seen[i] - integer(ch[i], "a channel 0 to 255")) <= 1;
                return outcome(ok, what,
                               fmt::format("{} {} {} {}", seen[0], seen[1], seen[2], seen[3]));
            }};
    }

    Check checkSprite(Cursor& c) {
        RefExpr r = c.ref();
        const Token& pic = c.next("a picture path or a reference to one");
        // Settled while parsing, from the spelling and the type registry, because the quotes that
        // mark a path are not kept in picText.
        bool byRef = isReferenceToken(pic);
        std::string picText = pic.text;
        std::string what = fmt::format("{} sprite {}", r.text, picText);
        return {what, [r, byRef, picText, what] {
                    Resolved x = resolve(r);
                    Object* actual = nullptr;
                    // Null has two causes here: the reference is no pointer field, or it is one
                    // that holds nothing. The condition below tells them apart by asking for the
                    // kind again.
                    Object* pointed = x.kind == Resolved::Kind::Value &&
                                              x.ref.type().kind == TypeInfo::Kind::Pointer
                                          ? x.ref.get().toObject()
                                          : nullptr;
                    // A field holding a picture is the picture; one holding an image (or its
                    // node) means the picture that image shows.
                    if (auto* n = dynamic_cast<Node*>(pointed)) pointed = n->getComponent<Image>();
                    if (dynamic_cast<Asset*>(pointed) ||
                        (x.kind == Resolved::Kind::Value &&
                         x.ref.type().kind == TypeInfo::Kind::Pointer && !pointed)) {
                        // An empty pointer field ends up here too and counts as "no picture"; the
                        // search for an Image on the node is then not made.
                        actual = pointed;
                    } else if (auto* img = dynamic_cast<Image*>(pointed)) {
                        actual = img->shownSprite();
                    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(pointed)) {
                        actual = sr->sprite;
                    } else if (auto* own = dynamic_cast<SpriteRenderer*>(x.object())) {
                        actual = own->sprite;
                    } else if (auto* img = componentOf<Image>(x)) {
                        actual = img->shownSprite();
                    } else if (auto* s = componentOf<SpriteRenderer>(x)) {
                        actual = s->sprite;
                    } else {
                        throw ResolveError(fmt::format("no Image or SpriteRenderer on {}", r.text));
                    }
                    auto* a = dynamic_cast<Asset*>(actual);
                    std::string seen = a ? a->path() : "no picture";
                    if (byRef) {
                        std::string t = picText.starts_with("=") ? picText.substr(1) : picText;
                        Object* want = resolve(t).object();
                        auto* w = dynamic_cast<Asset*>(want);
                        // Two separately loaded assets with the same path count as the same
                        // picture. Two nulls are equal as well, so an empty field matches an empty
                        // reference.
                        bool same = actual == want || (a && w && a->path() == w->path());
                        return outcome(same,
                                       fmt::format("{} sprite {} ({})", r.text, t,
                                                   w ? w->path() : "no picture"),
                                       seen);
                    }
                    if (picText == "null" || picText == "none") return outcome(!a, what, seen);
                    std::string want = stripExtension(picText);
                    // A misspelt path must be an Error: as a plain mismatch it would let `expect
                    // not REF sprite PATH` pass.
                    if (!Resources::loadPicture(want))
                        throw ResolveError(fmt::format("no picture \"{}\"", want));
                    return outcome(a && a->path() == want, what, seen);
                }};
    }

    Check checkPref(Cursor& c, bool present) {
        std::string key = c.text("a preference key");
        if (!present) {
            std::string what = fmt::format("no pref {}", key);
            return {what, [key, what] {
                        // Looks into the stored map itself, which tells a missing key from one
                        // that holds 0 or an empty text.
                        const auto& vals = Prefs::get().values();
                        auto it = vals.find(key);
                        if (it == vals.end()) return outcome(true, what, "absent");
                        return outcome(false, what, describeStored(it->second));
                    }};
        }
        ValueExpr v = c.value("a value");
        std::string what = fmt::format("pref {} {}", key, v.text);
        return {what, [key, v, what] {
                    const auto& vals = Prefs::get().values();
                    auto it = vals.find(key);
                    Value want = evalValue(v);
                    std::string seen = it == vals.end() ? "absent" : describeStored(it->second);
                    bool ok = false;
                    if (it != vals.end()) {
                        // The stored kind has to match as well as the value: a stored integer 1
                        // does not equal the text "1".
                        if (auto* i = std::get_if<int>(&it->second))
                            ok = want.is<int>() && want.as<int>() == *i;
                        else if (auto* s = std::get_if<std::string>(&it->second))
                            ok = want.is<std::string>() && want.as<std::string>() == *s;
                    }
                    return outcome(ok, what, seen);
                }};
    }

    // Strings are quoted and integers are not, so a report shows which of the two kinds is stored.
    static std::string describeStored(const std::variant<int, std::string>& v) {
        if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
        return quote(std::get<std::string>(v));
    }

    std::vector<LogEntry> logSinceMark() const {
        const auto& all = Log::entries();
        // The mark is limited to the current size, since the log may have become shorter than it
        // was: with a mark of 5 and 3 entries the result is empty and not a range past the end.
        std::size_t from = std::min(logMark_, all.size());
        return {all.begin() + std::ptrdiff_t(from), all.end()};
    }

    static std::string recentLog(const std::vector<LogEntry>& lines) {
        if (lines.empty()) return "the log is empty";
        // Keeps the report short: of 10 lines the last 6 are shown, starting at index 4. The
        // prefix says whether something was left out.
        std::size_t from = lines.size() > 6 ? lines.size() - 6 : 0;
        std::string s = from ? "last lines: " : "lines: ";
        for (std::size_t i = from; i < lines.size(); ++i)
            s += fmt::format("{}[{}] {}", i > from ? " | " : "", Log::levelName(lines[i].level),
                             lines[i].text);
        return s;
    }

    // Handles `log`, `log-count` and `no-log`, which share the parsing and the count and differ in
    // the number of matches they want. The marked part of the log is fetched again at each
    // evaluation.
    Check checkLog(Cursor& c, const std::string& kind) {
        std::optional<LogLevel> level;
        // The level is optional, so an unquoted word is read on trial. If it is no level, the
        // cursor steps back and the word is read again as the text. A quoted token is text from
        // the start.
        if (!c.done() && !c.peek().quoted) {
            LogLevel l{};
            std::size_t save = c.pos();
            std::string w = c.word("");
            if (levelFromWord(w, l))
                level = l;
            else
                c.setPos(save);
        }
        ValueExpr text = c.value("a quoted log line");
        std::optional<ValueExpr> count;
        if (kind == "log-count") count = c.value("a count");
        std::string lv = level ? fmt::format("{} ", Log::levelName(*level)) : "";
        std::string what = kind == "log" ? fmt::format("log {}{}", lv, text.text)
                           : kind == "no-log"
                               ? fmt::format("no log {}{}", lv, text.text)
                               : fmt::format("log {}{} {} times", lv, text.text, count->text);
        return {what, [this, level, text, count, kind, what] {
                    std::string want = textValue(text);
                    auto lines = logSinceMark();
                    int n = 0;
                    // The whole text has to be equal; a part of a log line does not count. Without
                    // a level, entries of all levels do.
                    for (const auto& e : lines)
                        if (e.text == want && (!level || e.level == *level)) ++n;
                    if (kind == "log") return outcome(n > 0, what, n ? "logged" : recentLog(lines));
                    if (kind == "no-log")
                        return outcome(n == 0, what,
                                       n ? fmt::format("logged {} times", n) : "not logged");
                    int expected = integer(*count, "a count");
                    return outcome(n == expected, what,
                                   fmt::format("{} times; {}", n, recentLog(lines)));
                }};
    }

    std::vector<SimulatedHost::Call> callsSinceMark() const {
        const auto& all = host_.calls();
        // Limited in the same way as the log mark, in case the list is shorter than it was when
        // marked.
        std::size_t from = std::min(hostMark_, all.size());
        return {all.begin() + std::ptrdiff_t(from), all.end()};
    }

    static std::string recentCalls(const std::vector<SimulatedHost::Call>& calls) {
        if (calls.empty()) return "no host calls";
        // The last 8 calls are enough to see what happened: of 12, those from index 4 on are
        // listed.
        std::size_t from = calls.size() > 8 ? calls.size() - 8 : 0;
        std::string s = from ? "last host calls: " : "host calls: ";
        for (std::size_t i = from; i < calls.size(); ++i)
            s += (i > from ? ", " : "") + describeCall(calls[i]);
        return s;
    }

    Check checkHost(Cursor& c, const std::string& kind) {
        std::string method = c.text("a host method name");
        std::vector<ValueExpr> args;
        std::optional<ValueExpr> count;
        // Arguments are read for `host` only. `host-count` takes its number here, and `no-host`
        // takes the method name alone, so calls with whatever arguments count against it.
        if (kind == "host")
            while (!c.done()) args.push_back(c.value());
        else if (kind == "host-count")
            count = c.value("a count");
        std::string what = method;
        for (const auto& a : args) what += " " + a.text;
        what = kind == "host"      ? "host call " + what
               : kind == "no-host" ? "no host call " + method
                                   : fmt::format("host call {} {} times", method, count->text);
        return {
            what, [this, method, args, count, kind, what] {
                auto calls = callsSinceMark();
                std::vector<Value> want;
                for (const auto& a : args) want.push_back(evalValue(a));
                int n = 0;
                for (const auto& call : calls) {
                    if (call.method != method) continue;
                    // Without arguments on the line, a call of the method matches whatever it was
                    // given. With arguments, their number has to agree and each is compared in its
                    // place, with a tolerance of 1e-4.
                    if (kind == "host" && !want.empty()) {
                        if (call.args.size() != want.size()) continue;
                        bool same = true;
                        for (std::size_t i = 0; same && i < want.size(); ++i)
                            same = compareValues(call.args[i], nullptr, want[i], 1e-4, false).equal;
                        if (!same) continue;
                    }
                    ++n;
                }
                if (kind == "host") return outcome(n > 0, what, recentCalls(calls));
                if (kind == "no-host") return outcome(n == 0, what, recentCalls(calls));
                int expected = integer(*count, "a count");
                return outcome(n == expected, what,
                               fmt::format("{} times; {}", n, recentCalls(calls)));
            }};
    }

    // A clip named by a reference (a field that holds one) or by its path.
    struct ClipSpec {
        // Set while parsing; the clip itself is looked up later by clipOf, so a reference follows
        // the field as it changes.
        bool byRef = false;
        std::string text;
    };

    static ClipSpec clipSpec(Cursor& c) {
        const Token& t = c.next("a reference to a clip, or a clip path");
        return {isReferenceToken(t), t.text};
    }

    // Gives a clip or throws, so the checks need no test for null. A path is tried without its
    // extension; one that loads nothing is an Error, which `not` cannot turn into a pass.
    static AudioClip* clipOf(const ClipSpec& s) {
        if (s.byRef) {
            std::string t = s.text.starts_with("=") ? s.text.substr(1) : s.text;
            Resolved x = resolve(t);
            Object* o = x.object();
            auto* clip = dynamic_cast<AudioClip*>(o);
            if (!clip)
                throw ResolveError(fmt::format("{} holds {}, not a clip", t, describeObject(o)));
            return clip;
        }
        AudioClip* clip = Resources::loadClip(stripExtension(s.text));
        if (!clip) throw ResolveError(fmt::format("no clip \"{}\"", s.text));
        return clip;
    }

    // Goes by path when the pointers differ, so two loads of one clip count as the same. Two nulls
    // are equal, but the checks pass a clip from clipOf on one side.
    static bool sameClip(const AudioClip* a, const AudioClip* b) {
        return a == b || (a && b && a->path() == b->path());
    }

    std::vector<Audio::OneShot> shotsSinceMark() const {
        const auto& all = Audio::oneShots();
        // Limited to the list's size like the other marks. Only the one-shot checks use it;
        // `audio` looks at the full list.
        std::size_t from = std::min(shotMark_, all.size());
        return {all.begin() + std::ptrdiff_t(from), all.end()};
    }

    Check checkAudio(Cursor& c) {
        RefExpr r = c.ref();
        std::string state = c.word("playing or silent");
        if (state == "silent") {
            std::string what = fmt::format("audio {} silent", r.text);
            return {what, [r, what] {
                        auto* src = componentOf<AudioSource>(resolve(r));
                        if (!src) throw ResolveError(fmt::format("no AudioSource on {}", r.text));
                        // A source can sound in two ways, through its own clip and through
                        // one-shots started on it; silent means neither.
                        bool own = src->isPlaying(), shots = src->anyOneShotPlaying();
                        std::string seen =
                            own     ? fmt::format("playing {}", describeObject(src->clip))
                            : shots ? "a one-shot is sounding"
                                    : "silent";
                        return outcome(!own && !shots, what, seen);
                    }};
        }
        if (state != "playing") throw LineError{"playing or silent", "\"" + state + "\""};
        ClipSpec clipRef = clipSpec(c);
        // Left empty when the line does not say, and the check then accepts a looping clip and one
        // that plays once.
        std::string mode;
        if (!c.done()) {
            mode = c.word("looping or once");
            if (mode != "looping" && mode != "once")
                throw LineError{"looping or once", "\"" + mode + "\""};
        }
        std::string what = fmt::format("audio {} playing {}{}", r.text, clipRef.text,
                                       mode.empty() ? "" : " " + mode);
        return {what, [r, clipRef, mode, what] {
                    auto* src = componentOf<AudioSource>(resolve(r));
                    if (!src) throw ResolveError(fmt::format("no AudioSource on {}", r.text));
                    AudioClip* clip = clipOf(clipRef);
                    bool own = src->isPlaying() && sameClip(src->clip, clip);
                    // Compares two yes-or-no answers: `looping` needs loop() to be true and `once`
                    // needs it to be false.
                    bool ok = own && (mode.empty() || (mode == "looping") == src->loop());
                    // A one-shot of the clip on this source that still sounds also plays it
                    // (once). This is the source's state now: clear-audio does not silence it.
                    bool shot = false;
                    if (src->anyOneShotPlaying())
                        for (const auto& s : Audio::oneShots())
                            if (s.source == src && sameClip(s.clip, clip)) shot = true;
                    // A one-shot does not loop, so it can satisfy the plain form and `once`, but
                    // not `looping`.
                    if (!ok && shot && mode != "looping") ok = true;
                    std::string seen;
                    if (src->isPlaying())
                        seen = fmt::format("playing {} {}", describeObject(src->clip),
                                           src->loop() ? "looping" : "once");
                    else
                        seen = fmt::format("own clip {} not playing", describeObject(src->clip));
                    if (src->anyOneShotPlaying()) seen += "; a one-shot is sounding";
                    return outcome(ok, what, seen);
                }};
    }

    Check checkOneShot(Cursor& c, const std::string& kind) {
        ClipSpec clipRef = clipSpec(c);
        std::optional<ValueExpr> count;
        if (kind == "oneshot-count") count = c.value("a count");
        std::string what = kind == "oneshot" ? "one-shot " + clipRef.text
                           : kind == "no-oneshot"
                               ? "no one-shot " + clipRef.text
                               : fmt::format("one-shot {} {} times", clipRef.text, count->text);
        return {what, [this, clipRef, count, kind, what] {
                    // Looked up before the list is read, so a wrong clip name is an Error for
                    // `no-oneshot` as well, and not an easy pass.
                    AudioClip* clip = clipOf(clipRef);
                    auto shots = shotsSinceMark();
                    int n = 0;
                    std::vector<std::string> names;
                    for (const auto& s : shots) {
                        if (sameClip(s.clip, clip)) ++n;
                        // The report lists the one-shots since the mark, in order and with
                        // repeats, so a wrong count can be traced.
                        names.push_back(s.clip ? s.clip->path() : "null");
                    }
                    std::string list = names.empty()
                                           ? std::string("no one-shots")
                                           : fmt::format("one-shots: {}", fmt::join(names, ", "));
                    if (kind == "oneshot") return outcome(n > 0, what, list);
                    if (kind == "no-oneshot") return outcome(n == 0, what, list);
                    int expected = integer(*count, "a count");
                    return outcome(n == expected, what, fmt::format("{} times; {}", n, list));
                }};
    }

    // Compares a field, node or component with one value, or with several numbers for a vector or
    // colour. A "~NUMBER" at the end sets the tolerance.
    Check checkValue(Cursor& c) {
        RefExpr r = c.ref("a check or a reference");
        std::vector<ValueExpr> vals;
        std::optional<double> tolerance;
        while (!c.done()) {
            const Token& t = c.peek();
            // Ends the list of values: what follows it is refused by end() in compileCheck. In
            // `REF 5 ~0.5` the value is 5 and the tolerance 0.5; a negative one is an error.
            if (!t.quoted && t.text.starts_with("~")) {
                c.next("");
                auto tol = parseNumber(std::string_view(t.text).substr(1));
                if (!tol || *tol < 0) throw LineError{"a tolerance ~NUMBER", t.text};
                tolerance = *tol;
                break;
            }
            vals.push_back(c.value());
        }
        if (vals.empty()) throw LineError{"a value to compare with", "the end of the line"};
        std::string what = r.text + " =";
        for (const auto& v : vals)
            what += " " + (v.kind == ValueExpr::Kind::Ref ? v.ref.text : v.text);
        if (tolerance) what += fmt::format(" ~{}", fmtNumber(*tolerance));
        return {
            what, [r, vals, tolerance, what] {
                Resolved x = resolve(r);
                // Null when the reference ends at a node or component. The value on the other side
                // is then evaluated without a type to guide it.
                const TypeInfo* type = x.kind == Resolved::Kind::Value ? &x.ref.type() : nullptr;
                Value actual = valueOf(x);
                Value want;
                if (vals.size() == 1 && vals[0].kind == ValueExpr::Kind::Ref) {
                    // Another reference that does not fit the field (a node that carries no
                    // component of the field's type) is simply a different value.
                    want = evalValue(vals[0]);
                    try {
                        want = evalValue(vals[0], type);
                    } catch (const ResolveError&) {
                    }
                } else if (vals.size() == 1) {
                    want = evalValue(vals[0], type);
                } else {
                    // The expected part is blank because evaluate() uses only the seen part and
                    // puts in the check's own description.
                    if (!type) throw LineError{"", "several values for a node or component"};
                    want = vectorOf(vals, *type);
                }
                Comparison cmp =
                    compareValues(actual, type, want, tolerance.value_or(1e-4), x.angular);
                return outcome(cmp.equal,
                               fmt::format("{} = {}", r.text, describe(want, type)) +
                                   (tolerance ? fmt::format(" ~{}", fmtNumber(*tolerance)) : ""),
                               cmp.seen);
            }};
    }

    // Goes through Value, so that the number is written like the other numbers in a report.
    static std::string fmtNumber(double d) { return describe(Value(float(d))); }

    // ---- state --------------------------------------------------------------------------------

    Runner& owner_;
    // Refers to the runner's options, so the runner has to outlive this object.
    const Options& opt_;
    std::string name_;
    std::string baseDir_;
    FileReport report_;

    bool started_ = false;
    // Seconds of frame time per step, the same for each frame until a `dt` line changes it;
    // results do not depend on how fast the machine is.
    float dt_ = 1.f / 60.f;
    glm::vec2 screen_{1080, 1920};
    HostMode hostMode_ = HostMode::Test;
    bool hostGiven_ = false;  // a `host` line chose the mode
    // Records the host calls for the `host` checks and holds the answers set by `host-answer`. In
    // Android mode the platform keeps a pointer to it until finish().
    SimulatedHost host_;
    // The latest attempt to deliver a host message, written by deliverHost() and read by
    // `host-callback`.
    struct Delivery {
        bool tried = false;
        bool ok = false;
        std::string why;
    } delivery_;
    // Index of the first entry that still counts in the log, the host calls and the one-shots.
    // They start at 0, so without a clear line the whole run counts.
    std::size_t logMark_ = 0, hostMark_ = 0, shotMark_ = 0;
};

}  // namespace

Runner::Runner(Options o) : opt_(std::move(o)) {}
Runner::~Runner() = default;

// Hands out one renderer and builds a new one only when the size differs from the last, so several
// screenshots of one size, even from different files, share it.
Renderer& Runner::renderer(int width, int height) {
    if (!renderer_ || rw_ != width || rh_ != height) {
        renderer_ = std::make_unique<Renderer>();
        if (!renderer_->openHeadless(width, height))
            throw LineError{"a headless renderer", "the renderer could not be opened"};
        rw_ = width;
        rh_ = height;
    }
    return *renderer_;
}

// Each text gets a FileRun of its own, so marks, frame time and host mode do not carry over.
// baseDir is where relative stage files, and by default pictures, are looked for.
FileReport Runner::runText(const std::string& text, const std::string& name,
                           const std::string& baseDir) {
    FileRun run(*this, name, baseDir);
    return run.run(text);
}

FileReport Runner::runFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        FileReport r;
        r.file = path;
        r.failures.push_back({0, "", "a readable scenario file", "cannot open " + path});
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    fs::path dir = fs::path(path).parent_path();
    // A bare file name has no parent path, so the current folder stands in for it.
    return runText(ss.str(), path, dir.empty() ? "." : dir.string());
}

void printReport(const FileReport& r, std::ostream& out) {
    // Keeps the later lines of a text with line breaks below its label, so they do not look like a
    // new report.
    auto indented = [](const std::string& s) {
        std::string o;
        for (char ch : s) o += ch == '\n' ? std::string("\n    ") : std::string(1, ch);
        return o;
    };
    for (const auto& f : r.failures) {
        if (f.line > 0)
            out << r.file << ":" << f.line << ": " << f.text << "\n";
        else
            out << r.file << ":\n";
        out << "  expected: " << indented(f.expected) << "\n";
        out << "  seen: " << indented(f.seen) << "\n";
    }
}

int runScenarioFiles(const std::vector<std::string>& files, const Options& o, std::ostream& out) {
    // Prepares the runtime before the runner exists, since the first run already uses the engine
    // and the type registry.
    app::initRuntime(true);
    Runner runner(o);
    return runFiles(runner, files, out);
}

// Runs the files in order with one runner and goes on after a failed file, so the totals cover
// them all. The status is 0 when none failed, which includes an empty list, and 1 otherwise.
int runFiles(Runner& runner, const std::vector<std::string>& files, std::ostream& out) {
    int passed = 0, failed = 0;
    for (const auto& f : files) {
        FileReport r = runner.runFile(f);
        printReport(r, out);
        // Sends out each file's report before the next file starts, so the output so far survives
        // if a later one ends the process.
        out.flush();
        (r.passed() ? passed : failed)++;
    }
    // Each run sets the echo from the options; this switches it on again for whatever comes after.
    Log::setEcho(true);
    out << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

}  // namespace pb::scn
