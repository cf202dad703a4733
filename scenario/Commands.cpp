// The scenario language's commands: one table of {name, setup, help, handler}. A new command is
// one entry here (see Run.h for what a handler may use).
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <glm/vec4.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Input.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/Motion.h"
#include "platform/core/Platform.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Vibration.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Toggle.h"
#include "scenario/Run.h"

namespace pb::scn {

namespace fs = std::filesystem;

// ---- reading a line -------------------------------------------------------------------------

const Token& Cursor::next(const std::string& what) {
    // The end is tested before the index moves, so `t_[i_++]` stays inside the tokens. `what`
    // becomes the "wanted" half of the error, which is why each caller passes a phrase for a
    // reader, not a field name.
    if (done()) throw LineError{what, "the end of the line"};
    return t_[i_++];
}

// For words of the language itself. Quotes matter here: `host test` is read, while `host "test"`
// is refused as a string.
std::string Cursor::word(const std::string& what) {
    const Token& t = next(what);
    if (t.quoted) throw LineError{what, fmt::format("the string {}", quote(t.text))};
    return t.text;
}

// Takes the token quoted or bare, so names with spaces can be given in quotes and simple ones
// without.
std::string Cursor::text(const std::string& what) { return next(what).text; }

// Only parses the token. Finding the object is left to `resolve()`, so a handler can check the
// rest of its line before it looks anything up.
RefExpr Cursor::ref(const std::string& what) {
    const Token& t = next(what);
    if (t.quoted) throw LineError{what, fmt::format("the string {}", quote(t.text))};
    return parseRef(t.text);
}

// `parseValue` gets the position as well as the tokens and moves it past what it read. Loops of
// the form `while (!c.done()) ... c.value()` depend on that to finish.
ValueExpr Cursor::value(const std::string& what) {
    if (done()) throw LineError{what, "the end of the line"};
    return parseValue(t_, i_);
}

// Consumes the token only on a match, so a handler can try one keyword after another and still
// read the same token as a value. A quoted word never matches.
bool Cursor::accept(const char* w) {
    if (!done() && !t_[i_].quoted && t_[i_].text == w) {
        ++i_;
        return true;
    }
    return false;
}

// Handlers with a fixed number of words call this before they act, so a line with one word too
// many throws and leaves the state as it was.
void Cursor::end() const {
    if (!done())
        throw LineError{"the end of the line",
                        fmt::format("extra {}", t_[i_].quoted ? quote(t_[i_].text)
                                                              : "\"" + t_[i_].text + "\"")};
}

// A reference is evaluated when the line runs and converted by `toFloat`; anything else has to be
// a numeric literal, or the error quotes it as written.
double number(const ValueExpr& v, const std::string& what) {
    if (v.kind == ValueExpr::Kind::Ref) return evalValue(v).toFloat();
    if (!v.isNumber()) throw LineError{what, v.text};
    return v.number();
}

// Stricter than `number()`: a literal must be of kind Int, so a fraction is refused and not
// rounded. A reference may hold any number, which goes through `toInt`.
int integer(const ValueExpr& v, const std::string& what) {
    if (v.kind == ValueExpr::Kind::Ref) {
        Value x = evalValue(v);
        if (!x.isNumber()) throw LineError{what, describe(x)};
        return x.toInt();
    }
    if (v.kind != ValueExpr::Kind::Int) throw LineError{what, v.text};
    return v.i;
}

// Always ends in text. Strings and bare names are taken as written, without an evaluation; for the
// rest the value is computed, and one that is not a string is given in its `describe` form.
std::string textValue(const ValueExpr& v) {
    if (v.kind == ValueExpr::Kind::String || v.kind == ValueExpr::Kind::Name) return v.s;
    Value x = evalValue(v);
    if (x.is<std::string>()) return x.as<std::string>();
    return describe(x);
}

// The count has to fit the type exactly: 2 for a Vec2, 3 for a Vec3, 4 for a Color, so a colour
// without its alpha is an error. The numbers are read first, so a word among them is reported
// before a wrong count.
Value vectorOf(const std::vector<ValueExpr>& vals, const TypeInfo& t) {
    std::vector<float> f;
    for (const auto& v : vals) f.push_back(float(number(v, "a number")));
    if (t.kind == TypeInfo::Kind::Vec2 && f.size() == 2) return Value(glm::vec2(f[0], f[1]));
    if (t.kind == TypeInfo::Kind::Vec3 && f.size() == 3) return Value(glm::vec3(f[0], f[1], f[2]));
    if (t.kind == TypeInfo::Kind::Color && f.size() == 4)
        return Value(Color{f[0], f[1], f[2], f[3]});
    throw LineError{fmt::format("one value for a {}", typeLabel(t)),
                    fmt::format("{} values", vals.size())};
}

// Words an error message, trying the most direct cause first: destroyed, then the node's own flag,
// then the nearest ancestor whose flag is off. With the node on and its parent "Menu" off, the
// answer is: hidden ("Menu" is hidden).
std::string hiddenReason(Node* n) {
    if (n->destroyed()) return "destroyed";
    if (!n->activeSelf()) return "hidden (its own flag is off)";
    for (Node* p = n->parent(); p; p = p->parent())
        if (!p->activeSelf())
            return fmt::format("hidden (\"{}\" is hidden)",
                               p->path().empty() ? p->name : p->path());
    return "hidden";
}

// ---- operations -----------------------------------------------------------------------------

OpTarget findOperation(RefExpr r, std::size_t argc) {
    // The last step of the reference is the operation and the steps before it are the target:
    // `PanelManager.OpenPanel` resolves `PanelManager` and looks for `OpenPanel` on it. `r` is a
    // copy, so cutting off that step leaves the caller's reference whole.
    if (r.steps.empty() || r.steps.back().kind != RefStep::Kind::Field)
        throw LineError{"REF.OPERATION", fmt::format("\"{}\" names no operation", r.text)};
    OpTarget t;
    t.name = r.steps.back().name;
    r.steps.pop_back();
    Resolved target = resolve(r);
    // A component target is searched alone. For any other target the components of its node are
    // tried in order, and the first that has the operation with this name and this number of
    // arguments is used.
    t.component = dynamic_cast<Component*>(target.object());
    if (t.component) {
        if (t.component->componentType()) t.op = t.component->componentType()->op(t.name, argc);
    } else {
        Node* n = nodeOf(target);
        for (const auto& k : n->components()) {
            if (!k->componentType()) continue;
            // The assignment inside the condition is intended: `t.op` keeps the match, or null
            // when this component has none.
            if ((t.op = k->componentType()->op(t.name, argc))) {
                t.component = k.get();
                break;
            }
        }
    }
    if (!t.op) {
        std::string where =
            t.component ? describeObject(t.component) : describeObject(nodeOf(target));
        // Collects the parameter counts under which the name does exist, base types included, so
        // that the message can say "takes 0 or 2 argument(s), not 1" when only the count was
        // wrong.
        std::vector<std::size_t> counts;
        for (const ComponentType* k = t.component ? t.component->componentType() : nullptr; k;
             k = k->base)
            for (const auto& o : k->ops)
                if (o.name == t.name) counts.push_back(o.params.size());
        std::string seen = counts.empty() ? fmt::format("{} has no operation {}", where, t.name)
                                          : fmt::format("{}.{} takes {} argument(s), not {}", where,
                                                        t.name, fmt::join(counts, " or "), argc);
        throw LineError{fmt::format("an operation {} with {} argument(s)", t.name, argc), seen};
    }
    return t;
}

// Needs a target from `findOperation` called with `args.size()`. That match on the count is what
// keeps `params[i]` in range, as nothing is tested here.
std::vector<Value> arguments(const OpTarget& t, const std::vector<ValueExpr>& args) {
    std::vector<Value> values;
    for (std::size_t i = 0; i < args.size(); ++i) {
        try {
            // The parameter's type goes along, so the value is evaluated for what the operation
            // expects.
            values.push_back(evalValue(args[i], t.op->params[i]));
        } catch (const ResolveError& e) {
            // Turned into a line error that names the argument, counted from 1 as a reader of the
            // scenario would.
            throw LineError{
                fmt::format("argument {} of {}: a {}", i + 1, t.name, typeLabel(*t.op->params[i])),
                e.what()};
        }
    }
    return values;
}

Value invoke(const OpTarget& t, const std::vector<ValueExpr>& args) {
    return t.op->invoke(t.component, arguments(t, args));
}

// Calls and gives back what the operation returned, lists and maps kept whole.
CallResult invokeForResult(const OpTarget& t, const std::vector<ValueExpr>& args,
                           std::string text) {
    // Evaluated before the operation is touched: a bad argument throws from here and the call is
    // not made.
    std::vector<Value> values = arguments(t, args);
    CallResult r;
    r.made = true;
    r.call = std::move(text);
    r.type = t.op->result;
    // A list or map goes to `kept` through `invokeKeeping`, if the operation provides one. All
    // other results, and lists or maps without it, go to `value`, so a reader of the result has to
    // look at both.
    bool whole = r.type && t.op->invokeKeeping &&
                 (r.type->kind == TypeInfo::Kind::List || r.type->kind == TypeInfo::Kind::Map);
    if (whole)
        r.kept = t.op->invokeKeeping(t.component, values);
    else
        r.value = t.op->invoke(t.component, values);
    // Reached only when the operation came back. If it throws, this record is lost and the one
    // `callLine` stored beforehand stays.
    r.returned = true;
    return r;
}

namespace {

// ---- setup ----------------------------------------------------------------------------------

void prefsLine(Run&, const Line&, Cursor& c) {
    std::string key = c.text("a preference key");
    int v = integer(c.value("an integer"), "an integer value");
    c.end();
    Prefs::get().setInt(key, v);
}

// Takes a quoted text or a reference that holds a string. A bare word is refused, since it could
// as well be a mistyped reference, and a number is not turned into text.
void prefsStringLine(Run&, const Line&, Cursor& c) {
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
        throw LineError{"a quoted text", v.text};
    }
    Prefs::get().setString(key, text);
}

void seedLine(Run&, const Line&, Cursor& c) {
    // Negative seeds are allowed and wrap in the cast below: -1 becomes 4294967295.
    int n = integer(c.value("a seed"), "an integer seed");
    c.end();
    Random::seed(std::uint32_t(n));  // scripted draws still come first
}

void randomLine(Run&, const Line&, Cursor& c) {
    // The whole line is read before the script is replaced, so a bad value in the middle leaves
    // the earlier script in force. The values keep the order in which they are written.
    std::deque<float> values;
    while (!c.done()) values.push_back(float(number(c.value(), "a number")));
    if (values.empty()) throw LineError{"one or more numbers", "none"};
    Random::script(std::move(values));
}

void screenLine(Run& run, const Line& line, Cursor& c) {
    int w = integer(c.value("a width"), "a width in pixels");
    int h = integer(c.value("a height"), "a height in pixels");
    c.end();
    // Both ends are checked before anything is stored; `screenshotLine` later takes its renderer
    // size from `run.screen`.
    if (w <= 0 || h <= 0 || w > kMaxScreenSide || h > kMaxScreenSide)
        throw LineError{fmt::format("a width and height from 1 to {}", kMaxScreenSide), line.text};
    run.screen = {float(w), float(h)};
    Engine::get().setScreenSize(run.screen);
    // The canvases take the new size now, so that the next tap lands where it is drawn.
    if (Node* stage = Engine::get().stage()) Canvas::fitAll(*stage, run.screen);
}

// The system's preferred language ("en-US", "zh-CN", "fr"): two or three letters, then any
// region or script parts.
void localeLine(Run&, const Line& line, Cursor& c) {
    std::string tag = c.text("a language tag");
    c.end();
    // Counts the leading letters, which are the language part. For "en-US" that is 2, stopping at
    // the dash; "e" (1) and "engl" (4) are refused.
    std::size_t letters = 0;
    // The cast is needed: `isalpha` is undefined for a negative `char`, which a byte of UTF-8 text
    // can be.
    while (letters < tag.size() && std::isalpha(static_cast<unsigned char>(tag[letters])))
        ++letters;
    bool ok = letters >= 2 && letters <= 3 &&
              (letters == tag.size() || tag[letters] == '-' || tag[letters] == '_');
    // Whatever follows the language may hold only letters, digits, dashes and underscores. The
    // test after the loop also refuses a tag that stops at a separator, such as "en-".
    for (std::size_t i = letters; ok && i < tag.size(); ++i)
        ok = std::isalnum(static_cast<unsigned char>(tag[i])) || tag[i] == '-' || tag[i] == '_';
    if (!ok || tag.ends_with('-') || tag.ends_with('_'))
        throw LineError{"a language tag (en-US, zh-CN)", line.text};
    Locale::setSystemTag(tag);
}

void hostLine(Run& run, const Line&, Cursor& c) {
    std::string m = c.word("test, desktop or android");
    c.end();
    // Being a setup line does not make this one legal at any time: unlike `screen` or `seed`, it
    // is refused once the run has started.
    if (run.started()) throw LineError{"host before the run starts", "the run has started"};
    if (m == "test")
        run.hostMode = HostMode::Test;
    else if (m == "desktop")
        run.hostMode = HostMode::Desktop;
    else if (m == "android")
        run.hostMode = HostMode::Android;
    else
        throw LineError{"test, desktop or android", "\"" + m + "\""};
    // Records that the scenario chose the mode itself, and is set only after the word was
    // recognised.
    run.hostGiven = true;
}

void hostAnswerLine(Run& run, const Line&, Cursor& c) {
    std::string method = c.text("a host method name");
    ValueExpr v = c.value("the answer");
    c.end();
    // The answer is evaluated here, once. A reference gives what it holds at this line, not at the
    // time of the host call.
    run.host.setAnswer(method, evalValue(v));
}

// The simulated host lacks the method, or the method throws: calls of it fail as a JNI call does.
void hostMissingLine(Run& run, const Line&, Cursor& c) {
    std::string method = c.text("a host method name");
    c.end();
    run.host.setFailure(method, HostCallError::Kind::Missing);
}

void hostThrowsLine(Run& run, const Line&, Cursor& c) {
    std::string method = c.text("a host method name");
    c.end();
    run.host.setFailure(method, HostCallError::Kind::Threw);
}

// Without a name the stage comes from the run's options. A second `start`, or one after a line
// that already started the run, is an error and not a restart.
void startLine(Run& run, const Line& line, Cursor& c) {
    std::string stage = c.done() ? run.options().firstStage : c.text("a stage name");
    c.end();
    if (run.started()) throw LineError{"start before the run starts", "the run has started"};
    run.startRun(line, stage);
}

// As the program starts: the start-up hook passes through the notice stage.
void bootLine(Run& run, const Line& line, Cursor& c) {
    std::string stage = c.done() ? run.options().firstStage : c.text("a stage name");
    c.end();
    if (run.started()) throw LineError{"boot before the run starts", "the run has started"};
    run.startRun(line, stage, true);
}

// ---- time -----------------------------------------------------------------------------------

double seconds(Cursor& c, const Line& line) {
    // Shared by `wait` and `within`. Zero is allowed: `within 0` is then a check made at once.
    double s = number(c.value("seconds"), "seconds");
    if (s < 0) throw LineError{"seconds, 0 or more", line.text};
    return s;
}

// A bare `frame` means one frame; a count of 0 is accepted and a negative one is not.
void frameLine(Run& run, const Line& line, Cursor& c) {
    int n = c.done() ? 1 : integer(c.value(), "a number of frames");
    c.end();
    if (n < 0) throw LineError{"a number of frames, 0 or more", std::to_string(n)};
    run.frames(line, n);
}

void waitLine(Run& run, const Line& line, Cursor& c) {
    double s = seconds(c, line);
    c.end();
    run.frames(line, run.framesFor(s));
}

void dtLine(Run& run, const Line& line, Cursor& c) {
    double s = number(c.value("seconds"), "seconds");
    c.end();
    // Written as a negation so that a NaN is refused too, which `s <= 0` would let through. The
    // range test after it is separate only to give a message with the limits.
    if (!(s > 0)) throw LineError{"a frame time above 0", line.text};
    if (s < kMinFrameTime || s > kMaxFrameTime)
        throw LineError{fmt::format("a frame time from {} to {} s", kMinFrameTime, kMaxFrameTime),
                        line.text};
    run.dt = float(s);
}

// Tests the check at once, then after each frame, for at most `s` seconds of frame time: no
// frame that would take the total past it.
void withinLine(Run& run, const Line& line, Cursor& c) {
    double s = seconds(c, line);
    // Takes the rest of the line and is compiled once; the loop below evaluates the same check
    // again after each frame.
    Check check = run.compileCheck(c);
    int most = run.framesWithin(s);
    Outcome o = Run::evaluate(check);
    // A limit of 3 frames gives up to 4 evaluations: one before any frame and one after each. A
    // check that holds at the start runs no frame at all.
    for (int i = 0; o.state != Outcome::State::Holds && i < most; ++i) {
        run.frame(line);
        o = Run::evaluate(check);
    }
    // The outcome reported is the one from the last evaluation, so the message shows the state
    // when time ran out.
    if (o.state != Outcome::State::Holds)
        run.fail(line, fmt::format("within {}s: {}", describe(Value(float(s))), o.expected),
                 o.seen);
}

// ---- input ----------------------------------------------------------------------------------

glm::vec2 centreOf(Cursor& c) {
    // The position is worked out once, when the line is read. A node that moves during the
    // following frames is not followed.
    RefExpr r = c.ref();
    return Canvas::screenCentreOf(nodeOf(resolve(r)));
}

// Press and release each get a frame of their own, so the program sees the pointer down in one
// frame and up in the next.
void tapLine(Run& run, const Line& line, Cursor& c) {
    glm::vec2 p = centreOf(c);
    c.end();
    run.input().press(p);
    run.frame(line);
    run.input().release();
    run.frame(line);
}

// Leaves the pointer down. A later `release`, `pointer up` or `pointer cancel` has to end it.
void pressLine(Run& run, const Line& line, Cursor& c) {
    glm::vec2 p = centreOf(c);
    c.end();
    run.input().press(p);
    run.frame(line);
}

void releaseLine(Run& run, const Line& line, Cursor& c) {
    c.end();
    run.input().release();
    run.frame(line);
}

void dragLine(Run& run, const Line& line, Cursor& c) {
    glm::vec2 from = centreOf(c);
    float dx = float(number(c.value("DX"), "a distance in pixels"));
    float dy = float(number(c.value("DY"), "a distance in pixels"));
    double s = number(c.value("seconds"), "seconds");
    c.end();
    // At least one step, so a drag of 0 seconds still makes its move. With the press and the
    // release the line takes n + 2 frames.
    int n = std::max(1, run.framesFor(s));
    run.input().press(from);
    run.frame(line);
    for (int i = 1; i <= n; ++i) {
        // Measured from the start point and not added up step by step, so rounding does not build
        // up and the last step, i == n, lands on the full distance. For DX 100 and n 4 the offsets
        // are 25, 50, 75 and 100.
        run.input().move(from + glm::vec2(dx, dy) * (float(i) / float(n)));
        run.frame(line);
    }
    run.input().release();
    run.frame(line);
}

// Works on raw screen pixels, with no node involved, for gestures that `tap` and `drag` cannot
// express. Each form runs one frame after its event.
void pointerLine(Run& run, const Line& line, Cursor& c) {
    std::string what = c.word("down, move, up or cancel");
    if (what == "down" || what == "move") {
        float x = float(number(c.value("X"), "X in pixels"));
        float y = float(number(c.value("Y"), "Y in pixels"));
        c.end();
        if (what == "down")
            run.input().press({x, y});
        else
            run.input().move({x, y});
    } else if (what == "up") {
        c.end();
        run.input().release();
    } else if (what == "cancel") {
        c.end();
        run.input().cancelPointer();
    } else {
        throw LineError{"down, move, up or cancel", "\"" + what + "\""};
    }
    run.frame(line);
}

void keyLine(Run& run, const Line& line, Cursor& c) {
    std::string name = c.word("a key name");
    c.end();
    Key k{};
    // The key is looked up before it is put into `keysDown`, so an unknown name presses nothing
    // and runs no frame.
    if (!keyFromName(name, k)) throw LineError{"Delete, G, K, S, A or Back", "\"" + name + "\""};
    run.input().keysDown.insert(k);
    run.frame(line);
}

// The app leaving the screen and coming back, as the phone's home key and the task switcher do:
// no frame runs while it is away.
void backgroundLine(Run&, const Line&, Cursor& c) {
    c.end();
    Platform::enterBackground();
}

void foregroundLine(Run&, const Line&, Cursor& c) {
    c.end();
    Platform::enterForeground();
}

// Calls the component's own `click()` and goes through neither the pointer nor a frame. What the
// click sets off over time shows only after a later line has run frames.
void clickLine(Run&, const Line&, Cursor& c) {
    RefExpr r = c.ref();
    c.end();
    Node* n = nodeOf(resolve(r));
    if (!n->activeInHierarchy()) throw LineError{"a shown button to click", hiddenReason(n)};
    // As a tap would: a Button before a Toggle, and a switched-off component takes no click.
    Button* button = nullptr;
    // The loop keeps the first enabled component of each kind instead of clicking at once, so a
    // Button still wins when a Toggle stands before it in the list.
    Toggle* toggle = nullptr;
    bool any = false;
    for (const auto& k : n->components()) {
        auto* b = dynamic_cast<Button*>(k.get());
        auto* t = dynamic_cast<Toggle*>(k.get());
        any = any || b || t;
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
    // A Button or Toggle is there but switched off: the line succeeds and does nothing, as a tap
    // would. Only a node with neither is an error.
    if (any) return;
    throw LineError{"a Button or Toggle on the node",
                    fmt::format("none on \"{}\"", n->path().empty() ? n->name : n->path())};
}

// The device's motion sensors: readings that hold from the next frame on, rest (upright and
// still), or a device without sensors.
void motionLine(Run&, const Line&, Cursor& c) {
    Motion& m = Engine::get().motion;
    if (c.accept("rest")) {
        c.end();
        m.setRest();
        return;
    }
    if (c.accept("none")) {
        c.end();
        m.setAvailable(false);
        return;
    }
    float v[6];
    const std::string what = "numbers AX AY AZ GX GY GZ, rest or none";
    // All six numbers are read and the end of the line is checked before the sensors are touched,
    // so a short line changes no reading. The first three are acceleration, the last three
    // rotation.
    for (float& x : v) x = float(number(c.value(what), what));
    c.end();
    // Giving readings implies a device with sensors, so this also undoes an earlier `motion none`.
    m.setAvailable(true);
    m.setAccel({v[0], v[1], v[2]});
    m.setGyro({v[3], v[4], v[5]});
}

// A standard shake: 0.5 s of +-30 m/s² along x over gravity, the sign changing every 3 frames,
// then rest. A device without sensors feels none of it (the frames still run).
void shakeLine(Run& run, const Line& line, Cursor& c) {
    c.end();
    Motion& m = Engine::get().motion;
    // Read once before the loop, so all the frames and the final rest go by the same answer.
    const bool sensors = m.available();
    const int n = run.framesFor(0.5);
    for (int i = 0; i < n; ++i) {
        if (sensors) {
            // Whole-number division groups the frames by three: i = 0 to 2 gives +30, 3 to 5 gives
            // -30, 6 to 8 gives +30 again. It is set before the frame that is to read it.
            m.setAccel({(i / 3) % 2 == 0 ? 30.f : -30.f, 9.81f, 0});
            m.setGyro({0, 0, 0});
        }
        run.frame(line);
    }
    if (sensors) m.setRest();
}

// ---- direct actions -------------------------------------------------------------------------

void callLine(Run&, const Line&, Cursor& c) {
    RefExpr r = c.ref("REF.OPERATION");
    std::vector<ValueExpr> args;
    while (!c.done()) args.push_back(c.value());
    // The arguments are gathered first because their number helps to choose the operation. If none
    // fits, this throws before `result` is touched, and the earlier result stays.
    OpTarget t = findOperation(r, args.size());
    // Until it returns, `result` says the call failed rather than showing the one before.
    CallResult failed;
    // `made` without `returned` is what marks a call that did not come back. The second
    // `setCallResult` replaces this record only if the operation returns.
    failed.made = true;
    failed.call = r.text;
    setCallResult(failed);
    setCallResult(invokeForResult(t, args, r.text));
}

// The panel manager's OpenPanel, then frames until the switch it started (the fade) is over.
// A first opening, or a refused one, starts no switch and takes no frame.
void openLine(Run& run, const Line& line, Cursor& c) {
    ValueExpr panel = c.value("a panel type");
    std::vector<ValueExpr> args{panel};
    // The optional index changes the argument count, and with it which form of `OpenPanel` is
    // looked up.
    if (!c.done()) args.push_back(c.value("a panel index"));
    c.end();
    RefExpr manager = parseRef("PanelManager.OpenPanel");
    OpTarget t = findOperation(manager, args.size());
    invoke(t, args);
    // From the first frame on, this pointer may no longer be valid. It may only be compared until
    // the lookup below has found it among the live components.
    Component* pm = t.component;
    const ComponentType* type = pm->componentType();
    // A frame may load another stage, which frees the manager: look it up again each time.
    auto switching = [&] {
        for (Component* live : liveComponents(*type))
            if (live == pm) return pm->runningRoutines() > 0;
        // The manager is gone, so there is no switch left to wait for and the line ends normally.
        return false;
    };
    // Tested before each frame, so a call that starts no routine takes none. The limit turns a
    // routine that never ends into an error instead of a hang.
    for (long long n = 0; switching(); ++n) {
        if (n >= kMaxFramesPerLine)
            throw LineError{"the panel switch to finish",
                            fmt::format("still switching after {} frames", n)};
        run.frame(line);
    }
}

void setLine(Run&, const Line&, Cursor& c) {
    RefExpr r = c.ref();
    std::vector<ValueExpr> vals;
    while (!c.done()) vals.push_back(c.value());
    if (vals.empty()) throw LineError{"a value", "the end of the line"};
    Resolved x = resolve(r);
    // The reference has to end in a value, such as a field or property; one that stops at a node
    // or component has nothing to assign to.
    if (x.kind != Resolved::Kind::Value)
        throw LineError{"a field or property to set",
                        fmt::format("{} is {}", r.text, describeObject(x.object()))};
    const TypeInfo& t = x.ref.type();
    Value v;
    try {
        // One value is evaluated for the field's type. Several are the parts of a vector or
        // colour, so `set REF 1 2` suits a Vec2 and fails on any type that `vectorOf` does not
        // build from two numbers.
        v = vals.size() == 1 ? evalValue(vals[0], &t) : t.convert(vectorOf(vals, t));
    } catch (const ResolveError& e) {
        throw LineError{fmt::format("a value for {} (a {})", r.text, typeLabel(t)), e.what()};
    } catch (const ReflectError& e) {
        throw LineError{fmt::format("a value for {} (a {})", r.text, typeLabel(t)), e.what()};
    }
    // Assigned only after the conversion has succeeded, so a value of the wrong type leaves the
    // field unchanged.
    x.ref.set(v);
}

void hostCallbackLine(Run& run, const Line& line, Cursor& c) {
    std::string target = c.text("a node name or a reference");
    std::string op = c.word("an operation");
    c.end();
    // Cleared first, so that the tests below see this message's delivery and not that of an
    // earlier one.
    run.delivery = {};
    Engine::get().postHostMessage({target, op});
    // Posting only queues the message; it is this frame that can deliver it, so `run.delivery` is
    // read afterwards.
    run.frame(line);
    if (!run.delivery.tried)
        run.fail(line, fmt::format("{} to take {}", target, op), "the call was not delivered");
    else if (!run.delivery.ok)
        run.fail(line, fmt::format("{} to take {}", target, op), run.delivery.why);
}

// ---- checks and marks -----------------------------------------------------------------------

void expectLine(Run& run, const Line& line, Cursor& c) {
    // One evaluation and no frame: this checks the state as the lines before left it, while
    // `within` gives it time. A check that does not hold goes to `run.fail`; a line that cannot be
    // read throws.
    Check check = run.compileCheck(c);
    Outcome o = Run::evaluate(check);
    if (o.state != Outcome::State::Holds) run.fail(line, o.expected, o.seen);
}

void clearLogLine(Run& run, const Line&, Cursor& c) {
    c.end();
    // Nothing is erased. The mark is the number of entries so far, so those from this index on are
    // the ones written after this line. The host and audio marks below work the same way.
    run.logMark = Log::entries().size();
}

void clearHostLine(Run& run, const Line&, Cursor& c) {
    c.end();
    run.hostMark = run.host.calls().size();
}

void clearAudioLine(Run& run, const Line&, Cursor& c) {
    c.end();
    run.shotMark = Audio::oneShots().size();
}

void clearVibrationLine(Run&, const Line&, Cursor& c) {
    c.end();
    // No mark here: the vibration record itself is emptied.
    Vibration::clear();
}

void screenshotLine(Run& run, const Line&, Cursor& c) {
    std::string file = c.text("a file name");
    c.end();
    fs::path p(file);
    const std::string& dir = run.options().shotsDir;
    // An absolute path is used as it is. A relative one goes under the shots directory from the
    // options, or under the run's base directory if none was given.
    if (p.is_relative()) p = fs::path(dir.empty() ? run.baseDir() : dir) / p;
    // The error code keeps a failed directory creation from throwing. If the file then cannot be
    // written, `savePng` says so and the line reports the path.
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    Renderer& r = run.owner().renderer(int(run.screen.x), int(run.screen.y));
    // A screenshot is complete, whatever the frames before it drew: it waits for its pictures.
    const bool waited = r.waitsForPictures();
    r.setWaitForPictures(true);
    r.invalidate();
    r.draw(Engine::get().stage());
    // The earlier setting is put back before the file is saved, so a failed save does not leave
    // later frames waiting for pictures.
    r.setWaitForPictures(waited);
    if (!r.savePng(p.string())) throw LineError{"a PNG written", "could not write " + p.string()};
}

}  // namespace

// The whole language, in the order the README lists it. Setup lines may come before the first
// frame; any other line starts the run first.
const std::vector<Command>& commands() {
    // Built on the first call and never changed after that, so the pointers from `findCommand` and
    // the names used by `commandList` stay valid. The second field is the setup flag; `motion` has
    // it although it is listed under input, so a scenario can set the sensors before the first
    // frame.
    static const std::vector<Command> table = {
        // Setup
        {"prefs", true, "prefs KEY INT", prefsLine},
        {"prefs-string", true, "prefs-string KEY \"TEXT\"", prefsStringLine},
        {"seed", true, "seed N", seedLine},
        {"random", true, "random V...", randomLine},
        {"screen", true, "screen W H", screenLine},
        {"locale", true, "locale TAG", localeLine},
        {"host", true, "host test|desktop|android", hostLine},
        {"host-answer", true, "host-answer METHOD VALUE", hostAnswerLine},
        {"host-missing", true, "host-missing METHOD", hostMissingLine},
        {"host-throws", true, "host-throws METHOD", hostThrowsLine},
        {"start", true, "start [STAGE]", startLine},
        {"boot", true, "boot [STAGE]", bootLine},
        // Time
        {"frame", false, "frame [N]", frameLine},
        {"wait", false, "wait SECONDS", waitLine},
        {"dt", false, "dt SECONDS", dtLine},
        {"within", false, "within SECONDS CHECK", withinLine},
        // Input
        {"tap", false, "tap REF", tapLine},
        {"press", false, "press REF", pressLine},
        {"release", false, "release", releaseLine},
        {"drag", false, "drag REF DX DY SECONDS", dragLine},
        {"pointer", false, "pointer down X Y | move X Y | up | cancel", pointerLine},
        {"key", false, "key NAME", keyLine},
        {"click", false, "click REF", clickLine},
        {"background", false, "background", backgroundLine},
        {"motion", true, "motion AX AY AZ GX GY GZ | rest | none", motionLine},
        {"shake", false, "shake", shakeLine},
        {"foreground", false, "foreground", foregroundLine},
        // Direct
        {"call", false, "call REF.OPERATION [ARG...]", callLine},
        {"open", false, "open PANEL [INDEX]", openLine},
        {"set", false, "set REF VALUE", setLine},
        {"host-callback", false, "host-callback TARGET OPERATION", hostCallbackLine},
        // Checks
        {"expect", false, "expect [not] CHECK", expectLine},
        {"clear-log", false, "clear-log", clearLogLine},
        {"clear-host", false, "clear-host", clearHostLine},
        {"clear-audio", false, "clear-audio", clearAudioLine},
        {"clear-vibration", false, "clear-vibration", clearVibrationLine},
        {"screenshot", false, "screenshot FILE", screenshotLine},
    };
    return table;
}

// Exact match, upper and lower case told apart. Null means there is no such command, and the
// caller has to test for it.
const Command* findCommand(std::string_view name) {
    for (const Command& c : commands())
        if (c.name == name) return &c;
    return nullptr;
}

std::string commandList() {
    std::vector<std::string_view> run, setup;
    // The flag picks which of the two lists takes the name, and table order is kept. The text
    // reads "frame, wait, ..., or a setup line (prefs, ...)", so a new table entry shows up here
    // by itself.
    for (const Command& c : commands()) (c.setup ? setup : run).push_back(c.name);
    return fmt::format("{}, or a setup line ({})", fmt::join(run, ", "), fmt::join(setup, ", "));
}

}  // namespace pb::scn
