// The checks of `expect` (and of `within` and `not`): one table of {name, help, compile}. A new
// check is one entry here (see Run.h). A line that names no check compares a value.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/anim/SpriteRenderer.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/core/Prefs.h"
#include "platform/core/Vibration.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "scenario/PanelRegistry.h"
#include "scenario/Run.h"

namespace pb::scn {

// Turns a scenario line into a Check: a text saying what is expected, and a closure that tests it.
// Run::compileCheck reads the line once, picks the entry of checkKinds named by the first word or
// falls back to compileValueCheck, and the chosen function parses its arguments from the Cursor.
// References are kept unresolved and looked up inside the closure, so each test sees the program
// as it is at that moment. Run::evaluate runs the closure and turns exceptions into Error
// outcomes. The log, host and one-shot checks look only at entries after the marks kept in Run.
Outcome outcome(bool holds, std::string expected, std::string seen) {
    return {holds ? Outcome::State::Holds : Outcome::State::Fails, std::move(expected),
            std::move(seen)};
}

// Separates a check that is false (Fails) from one that could not be tested (Error). The closures
// throw for the second case, for example when a node has no Text to read, and the text of the
// exception becomes what was seen. The handler for std::exception stands last so that it does not
// take the more specific types.
Outcome Run::evaluate(const Check& c) {
    try {
        return c.eval();
    } catch (const ResolveError& e) {
        return {Outcome::State::Error, c.what, e.what()};
    } catch (const ReflectError& e) {
        return {Outcome::State::Error, c.what, e.what()};
    } catch (const LineError& e) {
        // Only the seen half is used, because the check's own text already says what was expected.
        // That is why the closures below throw LineError with an empty first string.
        return {Outcome::State::Error, c.what, e.seen};
    } catch (const std::exception& e) {
        return {Outcome::State::Error, c.what, fmt::format("exception: {}", e.what())};
    }
}

namespace {

// Cuts at most one of these endings, so that a path written with its extension compares equal to
// Asset::path(), which the checks treat as having none: "ui/star.svg" becomes "ui/star". Any other
// ending is kept as part of the name.
std::string stripExtension(std::string p) {
    for (const char* ext : {".svg", ".wav", ".ogg"})
        if (p.ends_with(ext)) return p.substr(0, p.size() - std::string(ext).size());
    return p;
}

// Leaves `out` untouched and returns false for any other word; checkLog then steps back and reads
// that word as the text to look for.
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

// Is the token a reference rather than a picture or clip path?
bool isReferenceToken(const Token& t) {
    // Quotes force a token to be a path, even when its text would read as a reference.
    if (t.quoted) return false;
    // A leading "=" marks a reference explicitly. It is still in the token here; checkSprite and
    // clipOf cut it off before they resolve the rest.
    if (t.text.starts_with("=") || t.text.starts_with("/")) return true;
    if (t.text == "result" || t.text.starts_with("result.") || t.text.starts_with("result["))
        return true;
    // A bare name is ambiguous, so it counts as a reference only if it parses as one and its head
    // is a registered type. Text that parseRef rejects is not an error here, just a path.
    try {
        RefExpr r = parseRef(t.text);
        return r.head == RefExpr::Head::Type && TypeRegistry::get().find(r.type) != nullptr;
    } catch (const SyntaxError&) {
        return false;
    }
}

std::string describeCall(const SimulatedHost::Call& c) {
    std::string s = c.method + "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) s += (i ? ", " : "") + describe(c.args[i]);
    return s + ")";
}

// Narrowed to float so that describe() writes a tolerance in the same form as a float value.
std::string fmtNumber(double d) { return describe(Value(float(d))); }

// The values that end a check line, and the tolerance `~NUMBER` after them, if any.
struct ValuesAndTolerance {
    // Never empty when valuesAndTolerance returns, so callers may use back() and vals[0] without a
    // test.
    std::vector<ValueExpr> vals;
    // Empty when the line gives none; the comparisons then allow 1e-4.
    std::optional<double> tolerance;
};

// Reads values until the line ends or an unquoted token starts with "~". For "10 ~0.5" the result
// is one value, 10, and the tolerance 0.5. Reading stops after the tolerance, so whatever follows
// it stays in the cursor for compileCheck to meet at c.end(). `missing` names what was expected
// when there is no value at all.
ValuesAndTolerance valuesAndTolerance(Cursor& c, const char* missing) {
    ValuesAndTolerance out;
    while (!c.done()) {
        const Token& t = c.peek();
        // A quoted "~5" is an ordinary text value, not a tolerance.
        if (!t.quoted && t.text.starts_with("~")) {
            c.next("");
            auto tol = parseNumber(std::string_view(t.text).substr(1));
            if (!tol || *tol < 0) throw LineError{"a tolerance ~NUMBER", t.text};
            out.tolerance = *tol;
            break;
        }
        out.vals.push_back(c.value());
    }
    if (out.vals.empty()) throw LineError{missing, "the end of the line"};
    return out;
}

// Calls the operation each time the check is tested (so `within` repeats it) and compares what it
// returned; `result` is left as the last `call` line made it.
Check checkCall(Run&, Cursor& c, const std::string&) {
    RefExpr r = c.ref("REF.OPERATION");
    // Named, not a structured binding: the lambdas below capture them.
    ValuesAndTolerance parsed = valuesAndTolerance(c, "the value the call returns");
    std::vector<ValueExpr> vals = std::move(parsed.vals);
    const std::optional<double> tolerance = parsed.tolerance;
    // The last value is what the call must return and those before it are its arguments: with the
    // values 2 3 5 the operation gets 2 and 3 and must return 5. A single value means a call
    // without arguments.
    ValueExpr want = vals.back();
    vals.pop_back();
    std::string call = r.text;
    for (const auto& v : vals) call += " " + v.text;
    std::string what = fmt::format("call {} returns {}", call, want.text);
    if (tolerance) what += fmt::format(" ~{}", fmtNumber(*tolerance));
    return {what, [r, vals, want, tolerance, what, call] {
                // The operation is looked up by its number of arguments on every test, so the
                // target may come into being after the line was compiled.
                CallResult got = invokeForResult(findOperation(r, vals.size()), vals, call);
                if (!got.type) throw LineError{"", fmt::format("{} returns nothing", call)};
                if (got.kept)
                    throw LineError{"", fmt::format("{} returns a {}: call it, then check "
                                                    "result.count or result[I]",
                                                    call, typeLabel(*got.type))};
                Value expected = evalValue(want);
                // The wanted value is evaluated again with the return type as a guide. A reference
                // that does not fit that type keeps the untyped value from the line above and goes
                // on to the comparison; a literal that does not fit is thrown on and ends the
                // check as an Error.
                try {
                    expected = evalValue(want, got.type);
                } catch (const ResolveError&) {
                    if (want.kind != ValueExpr::Kind::Ref) throw;
                }
                Comparison cmp =
                    compareValues(got.value, got.type, expected, tolerance.value_or(1e-4), false);
                return outcome(
                    cmp.equal,
                    fmt::format("call {} returns {}", call, describe(expected, got.type)) +
                        (tolerance ? fmt::format(" ~{}", fmtNumber(*tolerance)) : ""),
                    cmp.seen);
            }};
}

Check checkQuit(Run&, Cursor&, const std::string&) {
    return {"the application to quit", [] {
                bool q = Platform::quitRequested();
                return outcome(q, "the application to quit",
                               q ? "quit requested" : "no quit requested");
            }};
}

Check checkStage(Run&, Cursor& c, const std::string&) {
    std::string name = c.text("a stage name");
    std::string what = "stage " + name + " loaded";
    return {what, [name, what] {
                // Read anew on each test, so `within` can wait for a stage that is still to be
                // loaded.
                const std::string& now = Engine::get().stageName();
                return outcome(now == name, what, "stage " + now);
            }};
}

// Vibration pulses since the run began or the last clear-vibration.
Check checkVibration(Run&, Cursor& c, const std::string& kind) {
    std::optional<ValueExpr> count;
    // Only `vibration` takes a number. For `no-vibration` the count stays empty, which the closure
    // reads as zero expected pulses.
    if (kind == "vibration") count = c.value("a count of pulses");
    std::string what =
        count ? fmt::format("{} vibration pulses", count->text) : std::string("no vibration pulse");
    return {what, [count, what] {
                const auto& pulses = Vibration::pulses();
                std::vector<std::string> at;
                for (const auto& p : pulses)
                    at.push_back(fmt::format("{:.3f} s ({} ms)", p.time, p.ms));
                std::string seen = pulses.empty() ? std::string("no pulses")
                                                  : fmt::format("{} pulses, at {}", pulses.size(),
                                                                fmt::join(at, ", "));
                // The count is kept as an expression and evaluated with each test, like the other
                // values of a check line.
                int expected = count ? integer(*count, "a count of pulses") : 0;
                return outcome(int(pulses.size()) == expected, what, seen);
            }};
}

Check checkShown(Run&, Cursor& c, const std::string& word) {
    RefExpr r = c.ref();
    // One function serves both words: `hidden` is the same test with the opposite answer wanted,
    // so a reference that cannot be resolved is an Error for both.
    bool wantShown = word == "shown";
    std::string what = fmt::format("{} {}", r.text, wantShown ? "shown" : "hidden");
    return {what, [r, wantShown, what] {
                Node* n = nodeOf(resolve(r));
                // Looks at activation and destruction only; colour, alpha and position play no
                // part.
                bool shown = n->activeInHierarchy() && !n->destroyed();
                return outcome(shown == wantShown, what, shown ? "shown" : hiddenReason(n));
            }};
}

// Holds when three things agree: the manager's open-panel field has the wanted value, the wanted
// panel's node is active, and no other registered panel's node is. A switch that changed the field
// but left the old panel active therefore does not pass.
Check checkPanel(Run&, Cursor& c, const std::string&) {
    std::string panel = c.text("a panel type");
    std::string what = fmt::format("panel {} open and the only registered panel shown", panel);
    return {what, [panel, what] {
                componentType("PanelManager");  // a missing type is reported as such
                const PanelRegistry reg = readPanelRegistry();
                // With no manager, or several, there is no single registry to judge, so the check
                // ends as an Error instead of choosing one.
                if (reg.live != 1)
                    throw ResolveError(fmt::format("{} live PanelManager", reg.live));
                if (!reg.manager)
                    throw ResolveError("PanelManager has no nowOpenPanel or panelDic field");
                Ref nowRef = reg.nowOpen->on(reg.manager);
                int want = 0;
                try {
                    // The field's own type turns the panel's name into its number. If it cannot,
                    // the word may still be a plain integer, so "panel 3" works for a value
                    // without a name; a word that is neither ends as an Error.
                    want = nowRef.type().convert(Value(panel)).toInt();
                } catch (const ReflectError&) {
                    auto k = parseInt(panel);
                    if (!k) throw ResolveError(fmt::format("no panel type {}", panel));
                    want = *k;
                }
                const int open = reg.open;
                std::vector<std::string> shown;
                // Both flags are needed: with no panel shown at all, onlyWanted stays true and
                // only wantedShown tells that the wanted one is absent.
                bool onlyWanted = true, wantedShown = false;
                for (const RegisteredPanel& p : reg.panels) {
                    // Registered entries without a component, or whose node is inactive, count as
                    // not shown and are left out of the report.
                    if (!p.component || !p.component->node()->activeInHierarchy()) continue;
                    shown.push_back(p.name);
                    if (p.value == want)
                        wantedShown = true;
                    else
                        onlyWanted = false;
                }
                std::string seen =
                    fmt::format("nowOpenPanel {}; shown: {}", describe(Value(open), &nowRef.type()),
                                shown.empty() ? std::string("none")
                                              : fmt::format("{}", fmt::join(shown, ", ")));
                return outcome(open == want && wantedShown && onlyWanted, what, seen);
            }};
}

Check checkText(Run&, Cursor& c, const std::string&) {
    RefExpr r = c.ref();
    ValueExpr v = c.value("a quoted text");
    std::string what = fmt::format("{} text {}", r.text, v.text);
    return {
        what, [r, v, what] {
            Resolved x = resolve(r);
            std::string actual;
            // A string field goes through the same translation as a Text component, so both are
            // compared in the form the player would see. While the language is English, a field
            // that stores Chinese must be expected by its English form where it has one.
            if (x.kind == Resolved::Kind::Value && x.ref.type().kind == TypeInfo::Kind::String) {
                actual = Texts::get().show(x.ref.get().as<std::string>());
            } else {
                Text* t = componentOf<Text>(x);
                if (!t) throw ResolveError(fmt::format("no Text on {}", r.text));
                actual = shownText(*t);  // in the language shown
            }
            // The wanted text is not passed through Texts here, so the line has to spell it in the
            // language being shown.
            std::string want = textValue(v);
            return outcome(actual == want, fmt::format("{} text {}", r.text, quote(want)),
                           quote(actual));
        }};
}

Check checkColor(Run&, Cursor& c, const std::string&) {
    RefExpr r = c.ref();
    std::vector<ValueExpr> ch;
    // The four channels are required, alpha included; a line that stops earlier is rejected when
    // it is compiled.
    for (int i = 0; i < 4; ++i) ch.push_back(c.value("R G B A (0 to 255)"));
    std::string what =
        fmt::format("{} color {} {} {} {}", r.text, ch[0].text, ch[1].text, ch[2].text, ch[3].text);
    return {
        what, [r, ch, what] {
            Resolved x = resolve(r);
            Color col;
            // The first source that fits gives the colour: a colour field, then a Text or
            // SpriteRenderer that the reference names itself, then an Image, a Text or a
            // SpriteRenderer found through it. Moving the Image case up would hide the colour of a
            // Text that shares its node with an Image.
            Object* named = x.object();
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
                throw ResolveError(fmt::format("no Image, Text or SpriteRenderer on {}", r.text));
            }
            // Channels are stored from 0 to 1 and compared as whole numbers from 0 to 255, with a
            // slack of 1 for rounding. A stored 0.5 gives 127.5, which rounds to 128, so 127, 128
            // and 129 are accepted.
            int seen[4] = {int(std::lround(col.r * 255)), int(std::lround(col.g * 255)),
                           int(std::lround(col.b * 255)), int(std::lround(col.a * 255))};
            bool ok = true;
            for (int i = 0; i < 4; ++i)
                ok = ok && std::abs(seen[i] - integer(ch[i], "a channel 0 to 255")) <= 1;
            return outcome(ok, what,
                           fmt::format("{} {} {} {}", seen[0], seen[1], seen[2], seen[3]));
        }};
}

Check checkSprite(Run&, Cursor& c, const std::string&) {
    RefExpr r = c.ref();
    const Token& pic = c.next("a picture path or a reference to one");
    // Decided once, when the line is compiled, since only the token still knows whether it was
    // quoted; the closure keeps just the text.
    bool byRef = isReferenceToken(pic);
    std::string picText = pic.text;
    std::string what = fmt::format("{} sprite {}", r.text, picText);
    return {what, [r, byRef, picText, what] {
                Resolved x = resolve(r);
                Object* actual = nullptr;
                // Set only when the reference ends in a pointer field. For a node or component
                // named directly it stays null, and the picture is then looked for on that object
                // further down.
                Object* pointed =
                    x.kind == Resolved::Kind::Value && x.ref.type().kind == TypeInfo::Kind::Pointer
                        ? x.ref.get().toObject()
                        : nullptr;
                // A field holding a picture is the picture; one holding an image (or its
                // node) means the picture that image shows.
                if (auto* n = dynamic_cast<Node*>(pointed)) pointed = n->getComponent<Image>();
                // A pointer field that is null, or that holds a node without an Image, also ends
                // here and means no picture. Without the second half of the test, the search would
                // go on to the object that owns the field and report that object's picture
                // instead.
                if (dynamic_cast<Asset*>(pointed) ||
                    (x.kind == Resolved::Kind::Value &&
                     x.ref.type().kind == TypeInfo::Kind::Pointer && !pointed)) {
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
                // A null `actual` stays null through the cast and is reported as "no picture".
                auto* a = dynamic_cast<Asset*>(actual);
                std::string seen = a ? a->path() : "no picture";
                if (byRef) {
                    std::string t = picText.starts_with("=") ? picText.substr(1) : picText;
                    Object* want = resolve(t).object();
                    auto* w = dynamic_cast<Asset*>(want);
                    // Two different objects count as the same picture when their paths agree. Two
                    // nulls match as well, so a reference that holds no picture equals an image
                    // that shows none.
                    bool same = actual == want || (a && w && a->path() == w->path());
                    return outcome(
                        same,
                        fmt::format("{} sprite {} ({})", r.text, t, w ? w->path() : "no picture"),
                        seen);
                }
                // These two words ask for the absence of a picture, so they cannot serve as
                // picture paths in this check.
                if (picText == "null" || picText == "none") return outcome(!a, what, seen);
                std::string want = stripExtension(picText);
                // A path that loads nothing is an Error rather than a mismatch; otherwise a
                // misspelt name would satisfy `not sprite`.
                if (!Resources::loadPicture(want))
                    throw ResolveError(fmt::format("no picture \"{}\"", want));
                return outcome(a && a->path() == want, what, seen);
            }};
}

// Quotes set a stored text apart from a stored number in the report: 5 is an integer, "5" a
// string.
std::string describeStored(const std::variant<int, std::string>& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    return quote(std::get<std::string>(v));
}

// `pref` wants a key and a value, `no-pref` only a key that must be absent. A key stored with 0 or
// an empty string is present, so it does not satisfy `no-pref`.
Check checkPref(Run&, Cursor& c, const std::string& word) {
    bool present = word == "pref";
    std::string key = c.text("a preference key");
    if (!present) {
        std::string what = fmt::format("no pref {}", key);
        return {what, [key, what] {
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
                // Evaluated before the key is looked at, so a value that cannot be evaluated is an
                // Error even when the preference is absent.
                Value want = evalValue(v);
                std::string seen = it == vals.end() ? "absent" : describeStored(it->second);
                bool ok = false;
                // The kinds must agree as well as the contents, without conversion: a stored
                // integer 3 equals the integer 3 but not the string "3".
                if (it != vals.end()) {
                    if (auto* i = std::get_if<int>(&it->second))
                        ok = want.is<int>() && want.as<int>() == *i;
                    else if (auto* s = std::get_if<std::string>(&it->second))
                        ok = want.is<std::string>() && want.as<std::string>() == *s;
                }
                return outcome(ok, what, seen);
            }};
}

std::vector<LogEntry> logSinceMark(const Run& run) {
    const auto& all = Log::entries();
    // The mark may lie beyond the end if the list has become shorter since it was set. The clamp
    // then gives an empty range instead of an iterator past the end.
    std::size_t from = std::min(run.logMark, all.size());
    return {all.begin() + std::ptrdiff_t(from), all.end()};
}

// Keeps a report short by showing the last six entries at most: of ten lines, those at indexes 4
// to 9, introduced by "last lines" to tell that earlier ones were left out.
std::string recentLog(const std::vector<LogEntry>& lines) {
    if (lines.empty()) return "the log is empty";
    std::size_t from = lines.size() > 6 ? lines.size() - 6 : 0;
    std::string s = from ? "last lines: " : "lines: ";
    for (std::size_t i = from; i < lines.size(); ++i)
        s += fmt::format("{}[{}] {}", i > from ? " | " : "", Log::levelName(lines[i].level),
                         lines[i].text);
    return s;
}

Check checkLog(Run& run, Cursor& c, const std::string& kind) {
    std::optional<LogLevel> level;
    // The level is optional, so an unquoted word is tried as one first. If it is not a level, the
    // cursor goes back and the same token is read as the text. A quoted token skips the trial, so
    // a log line that reads just "error" can still be looked for.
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
    // Run is captured by reference, so it must outlive the check. In return the closure uses the
    // mark as it stands when tested, not as it was when the line was compiled.
    return {
        what, [&run, level, text, count, kind, what] {
            std::string want = textValue(text);
            auto lines = logSinceMark(run);
            int n = 0;
            // The whole text must be equal, not just a part of it. Without a level on the line,
            // entries of any level count.
            for (const auto& e : lines)
                if (e.text == want && (!level || e.level == *level)) ++n;
            // On a mismatch the recent lines are reported, since a text that differs by a
            // character is then easy to spot.
            if (kind == "log") return outcome(n > 0, what, n ? "logged" : recentLog(lines));
            if (kind == "no-log")
                return outcome(n == 0, what, n ? fmt::format("logged {} times", n) : "not logged");
            int expected = integer(*count, "a count");
            return outcome(n == expected, what, fmt::format("{} times; {}", n, recentLog(lines)));
        }};
}

std::vector<SimulatedHost::Call> callsSinceMark(const Run& run) {
    const auto& all = run.host.calls();
    // Clamped for the same reason as in logSinceMark.
    std::size_t from = std::min(run.hostMark, all.size());
    return {all.begin() + std::ptrdiff_t(from), all.end()};
}

std::string recentCalls(const std::vector<SimulatedHost::Call>& calls) {
    if (calls.empty()) return "no host calls";
    // At most the last eight calls are listed.
    std::size_t from = calls.size() > 8 ? calls.size() - 8 : 0;
    std::string s = from ? "last host calls: " : "host calls: ";
    for (std::size_t i = from; i < calls.size(); ++i)
        s += (i > from ? ", " : "") + describeCall(calls[i]);
    return s;
}

Check checkHost(Run& run, Cursor& c, const std::string& kind) {
    std::string method = c.text("a host method name");
    std::vector<ValueExpr> args;
    std::optional<ValueExpr> count;
    // Only `host` reads arguments, and it takes everything up to the end of the line. For
    // `host-count` the one value after the method is the count, so that form cannot narrow the
    // calls by argument.
    if (kind == "host")
        while (!c.done()) args.push_back(c.value());
    else if (kind == "host-count")
        count = c.value("a count");
    std::string what = method;
    for (const auto& a : args) what += " " + a.text;
    what = kind == "host"      ? "host call " + what
           : kind == "no-host" ? "no host call " + method
                               : fmt::format("host call {} {} times", method, count->text);
    return {what, [&run, method, args, count, kind, what] {
                auto calls = callsSinceMark(run);
                std::vector<Value> want;
                // Evaluated once per test, before the calls are searched, so an argument that
                // cannot be evaluated is an Error even if the method was never called.
                for (const auto& a : args) want.push_back(evalValue(a));
                int n = 0;
                for (const auto& call : calls) {
                    if (call.method != method) continue;
                    // `host METHOD` alone accepts a call with any arguments. Once arguments are
                    // given, their number must match exactly too: a wanted "a" does not match a
                    // call made with "a" and "b".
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
    bool byRef = false;
    // Kept as written, including a leading "=" or a file extension; clipOf removes them.
    std::string text;
};

ClipSpec clipSpec(Cursor& c) {
    const Token& t = c.next("a reference to a clip, or a clip path");
    return {isReferenceToken(t), t.text};
}

// Returns a clip or throws, never null, so callers may pass the result straight to sameClip. A
// reference has to hold the clip itself: one that leads to an audio source or another object is an
// Error.
AudioClip* clipOf(const ClipSpec& s) {
    if (s.byRef) {
        std::string t = s.text.starts_with("=") ? s.text.substr(1) : s.text;
        Resolved x = resolve(t);
        Object* o = x.object();
        auto* clip = dynamic_cast<AudioClip*>(o);
        if (!clip) throw ResolveError(fmt::format("{} holds {}, not a clip", t, describeObject(o)));
        return clip;
    }
    AudioClip* clip = Resources::loadClip(stripExtension(s.text));
    if (!clip) throw ResolveError(fmt::format("no clip \"{}\"", s.text));
    return clip;
}

// Clips are equal as objects or by path, so a clip loaded here matches another object for the same
// file. Null equals only null.
bool sameClip(const AudioClip* a, const AudioClip* b) {
    return a == b || (a && b && a->path() == b->path());
}

std::vector<Audio::OneShot> shotsSinceMark(const Run& run) {
    const auto& all = Audio::oneShots();
    // Clamped like the log and host marks, so a shortened list gives no shots.
    std::size_t from = std::min(run.shotMark, all.size());
    return {all.begin() + std::ptrdiff_t(from), all.end()};
}

Check checkAudio(Run&, Cursor& c, const std::string&) {
    RefExpr r = c.ref();
    std::string state = c.word("playing or silent");
    if (state == "silent") {
        std::string what = fmt::format("audio {} silent", r.text);
        return {what, [r, what] {
                    auto* src = componentOf<AudioSource>(resolve(r));
                    if (!src) throw ResolveError(fmt::format("no AudioSource on {}", r.text));
                    // Silence needs both: the source's own clip not playing and no one-shot still
                    // sounding on it.
                    bool own = src->isPlaying(), shots = src->anyOneShotPlaying();
                    std::string seen = own ? fmt::format("playing {}", describeObject(src->clip))
                                       : shots ? "a one-shot is sounding"
                                               : "silent";
                    return outcome(!own && !shots, what, seen);
                }};
    }
    if (state != "playing") throw LineError{"playing or silent", "\"" + state + "\""};
    ClipSpec clipRef = clipSpec(c);
    std::string mode;
    // The mode is optional; without it a looping and a single playback are equally good.
    if (!c.done()) {
        mode = c.word("looping or once");
        if (mode != "looping" && mode != "once")
            throw LineError{"looping or once", "\"" + mode + "\""};
    }
    std::string what =
        fmt::format("audio {} playing {}{}", r.text, clipRef.text, mode.empty() ? "" : " " + mode);
    return {what, [r, clipRef, mode, what] {
                auto* src = componentOf<AudioSource>(resolve(r));
                if (!src) throw ResolveError(fmt::format("no AudioSource on {}", r.text));
                AudioClip* clip = clipOf(clipRef);
                bool own = src->isPlaying() && sameClip(src->clip, clip);
                // The comparison of two booleans covers both words: "looping" needs loop() to be
                // true, "once" needs it to be false.
                bool ok = own && (mode.empty() || (mode == "looping") == src->loop());
                // A one-shot of the clip on this source that still sounds also plays it
                // (once). This is the source's state now: clear-audio does not silence it.
                bool shot = false;
                if (src->anyOneShotPlaying())
                    for (const auto& s : Audio::oneShots())
                        if (s.source == src && sameClip(s.clip, clip)) shot = true;
                // A one-shot does not loop, so it can satisfy "once" or a line without a mode, but
                // not "looping". A source that loops its music while a click sounds on it thus
                // passes for the click as well as for the music.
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

Check checkOneShot(Run& run, Cursor& c, const std::string& kind) {
    ClipSpec clipRef = clipSpec(c);
    std::optional<ValueExpr> count;
    if (kind == "oneshot-count") count = c.value("a count");
    std::string what = kind == "oneshot" ? "one-shot " + clipRef.text
                       : kind == "no-oneshot"
                           ? "no one-shot " + clipRef.text
                           : fmt::format("one-shot {} {} times", clipRef.text, count->text);
    return {what, [&run, clipRef, count, kind, what] {
                // Resolved before counting, so a clip that does not exist ends as an Error and
                // does not make `no-oneshot` hold.
                AudioClip* clip = clipOf(clipRef);
                auto shots = shotsSinceMark(run);
                int n = 0;
                std::vector<std::string> names;
                for (const auto& s : shots) {
                    // Counts shots from any source, since the line names only the clip; checkAudio
                    // is the one that ties a shot to its source.
                    if (sameClip(s.clip, clip)) ++n;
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

}  // namespace

// The order matters: `not` comes off first, then the check word, then that check's own arguments.
// A line consisting of `not` alone is rejected like an empty one.
Check Run::compileCheck(Cursor& c) {
    bool negate = c.accept("not");
    if (c.done()) throw LineError{"a check", "the end of the line"};
    Check k;
    const Token& first = c.peek();
    const CheckKind* kind = nullptr;
    // A quoted first token is not compared with the check words and goes to the value check. The
    // loop does not stop at a match, so names in the table have to be unique: of two equal ones
    // the later would win.
    if (!first.quoted)
        for (const CheckKind& ck : checkKinds())
            if (ck.name == first.text) kind = &ck;
    if (kind) {
        // The word is handed on because several entries share one function, which tells them apart
        // by it.
        std::string w = c.word("a check");
        k = kind->compile(*this, c, w);
    } else {
        k = compileValueCheck(*this, c);
    }
    // Called once here for every kind, as the functions above simply stop reading after their last
    // argument.
    c.end();
    if (!negate) return k;
    Check n;
    n.what = "not " + k.what;
    // Swaps Holds and Fails and leaves Error alone; an exception from the inner check passes
    // straight through to evaluate(). A check that cannot be tested is therefore not made true by
    // `not`.
    n.eval = [inner = k.eval, what = n.what] {
        Outcome o = inner();
        if (o.state == Outcome::State::Holds)
            o.state = Outcome::State::Fails;
        else if (o.state == Outcome::State::Fails)
            o.state = Outcome::State::Holds;
        // What was seen still describes the state found, so only the expectation is reworded.
        o.expected = what;
        return o;
    };
    return n;
}

// Every check word, as the README lists them.
const std::vector<CheckKind>& checkKinds() {
    // Static, because callers get a reference and compileCheck keeps a pointer to an entry.
    static const std::vector<CheckKind> table = {
        {"shown", "shown REF", checkShown},
        {"hidden", "hidden REF", checkShown},
        {"panel", "panel PANELTYPE", checkPanel},
        {"text", "text REF \"TEXT\"", checkText},
        {"color", "color REF R G B A", checkColor},
        {"sprite", "sprite REF PICTURE", checkSprite},
        {"pref", "pref KEY VALUE", checkPref},
        {"no-pref", "no-pref KEY", checkPref},
        {"log", "log [LEVEL] \"TEXT\"", checkLog},
        {"log-count", "log-count [LEVEL] \"TEXT\" N", checkLog},
        {"no-log", "no-log [LEVEL] \"TEXT\"", checkLog},
        {"host", "host METHOD [ARG...]", checkHost},
        {"host-count", "host-count METHOD N", checkHost},
        {"no-host", "no-host METHOD", checkHost},
        {"audio", "audio REF playing CLIPREF [looping|once] | audio REF silent", checkAudio},
        {"oneshot", "oneshot CLIPREF", checkOneShot},
        {"oneshot-count", "oneshot-count CLIPREF N", checkOneShot},
        {"no-oneshot", "no-oneshot CLIPREF", checkOneShot},
        {"quit", "quit", checkQuit},
        {"stage", "stage NAME", checkStage},
        {"call", "call REF.OPERATION [ARG...] VALUE [~TOLERANCE]", checkCall},
        {"vibration", "vibration N", checkVibration},
        {"no-vibration", "no-vibration", checkVibration},
    };
    return table;
}

// Handles lines such as "REF 5 ~0.1": the reference is read first, then one or more values. One
// value is compared as it is, several form a vector.
Check compileValueCheck(Run&, Cursor& c) {
    RefExpr r = c.ref("a check or a reference");
    // Named, not a structured binding: the lambdas below capture them.
    ValuesAndTolerance parsed = valuesAndTolerance(c, "a value to compare with");
    std::vector<ValueExpr> vals = std::move(parsed.vals);
    const std::optional<double> tolerance = parsed.tolerance;
    std::string what = r.text + " =";
    for (const auto& v : vals) what += " " + (v.kind == ValueExpr::Kind::Ref ? v.ref.text : v.text);
    if (tolerance) what += fmt::format(" ~{}", fmtNumber(*tolerance));
    return {what, [r, vals, tolerance, what] {
                Resolved x = resolve(r);
                // Null when the reference names a node or component rather than a field; there is
                // then no type to convert the wanted value to.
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
                    // Several numbers only make sense as the parts of a field's type, which
                    // vectorOf needs to build the value, so an object named directly is refused.
                    if (!type) throw LineError{"", "several values for a node or component"};
                    want = vectorOf(vals, *type);
                }
                // The angular flag comes from the resolved reference; the call and host
                // comparisons have no such field and pass false.
                Comparison cmp =
                    compareValues(actual, type, want, tolerance.value_or(1e-4), x.angular);
                return outcome(cmp.equal,
                               fmt::format("{} = {}", r.text, describe(want, type)) +
                                   (tolerance ? fmt::format(" ~{}", fmtNumber(*tolerance)) : ""),
                               cmp.seen);
            }};
}

}  // namespace pb::scn
