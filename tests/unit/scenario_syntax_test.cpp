// The scenario parser on its own: tokens, references and values, good and malformed; and the
// tables of commands and checks against the README.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "scenario/Run.h"
#include "scenario/Syntax.h"

using pb::scn::parseRef;
using pb::scn::parseValue;
using pb::scn::RefExpr;
using pb::scn::RefStep;
using pb::scn::SyntaxError;
using pb::scn::Token;
using pb::scn::tokenize;
using pb::scn::ValueExpr;

namespace {

// Table-driven tests pass one line, reference or value at a time to the parser, compare the result
// with the expected parts, and require a SyntaxError for malformed text. The two small builders
// make expected tokens whose second member records whether the text stood in quotes, which later
// decides how a value is read. The tests follow the parser's own path: a line becomes tokens, and
// a token becomes a value or, after a leading '=', a reference. The last test reads the README
// from disk and compares it with the command and check tables.
Token bare(std::string s) { return {std::move(s), false}; }
Token quoted(std::string s) { return {std::move(s), true}; }

// Blank input gives no tokens, while an empty pair of quotes gives one empty token, so an empty
// text argument is not lost. Spaces and tabs separate tokens only outside quotes. The raw literals
// hold the backslashes as a scenario author types them: backslash-n becomes a real line break, and
// an escaped quote or backslash becomes that single character.
TEST(ScenarioTokens, SplitsQuotesAndEscapes) {
    struct Case {
        const char* line;
        std::vector<Token> tokens;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"frame", {bare("frame")}},
        {"  wait\t0.5  ", {bare("wait"), bare("0.5")}},
        {"expect text Label \"你好\"",
         {bare("expect"), bare("text"), bare("Label"), quoted("你好")}},
        {"x \"a b\"", {bare("x"), quoted("a b")}},
        {"x \"\"", {bare("x"), quoted("")}},
        {R"(x "line\nnext")", {bare("x"), quoted("line\nnext")}},
        {R"(x "say \"hi\"")", {bare("x"), quoted("say \"hi\"")}},
        {R"(x "back\\slash")", {bare("x"), quoted("back\\slash")}},
        {R"(x "\\")", {bare("x"), quoted("\\")}},
        {"call Constant.openVideo =log \"ok\"",
         {bare("call"), bare("Constant.openVideo"), bare("=log"), quoted("ok")}},
        // A '#' inside a line is part of a token (Type#K), not a comment.
        {"tap Button#2", {bare("tap"), bare("Button#2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(tokenize(c.line), c.tokens);
    }
}

// Quotes must enclose a whole token, and only the escapes for line break, quote and backslash
// appear among the accepted lines above. In the third line the backslash is the last character, so
// it has nothing to escape and the string is never closed either.
TEST(ScenarioTokens, RejectsMalformedStrings) {
    const char* bad[] = {
        "expect text X \"open",     // unterminated
        "expect text X \"a\\tb\"",  // unknown escape
        "expect text X \"ends\\",   // escape at the end
        "expect text X \"a\"b",     // text glued to a closing quote
        "expect text X a\"b\"",     // quote inside a bare token
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        EXPECT_THROW(tokenize(line), SyntaxError);
    }
}

using K = RefStep::Kind;

// The first character picks the head: a slash starts a path from the top, and anything else starts
// with a type name. The head also decides what later slashes mean.
// "/Canvas/MainMenuPanel/settingPanel" puts three names in path and leaves steps empty, but
// "MainMenuPanel/2/0" keeps path empty and yields two Child steps, 2 and then 0.
TEST(ScenarioRefs, ParsesEveryForm) {
    struct Case {
        const char* text;
        RefExpr::Head head;
        std::string type;
        // An absent ordinal differs from zero: "Patrol#0" expects 0, while plain "PanelManager"
        // expects no value.
        std::optional<int> ordinal;
        std::vector<std::string> path;
        // Steps keep the order in which they are written. An Index stores its key as text, so [1]
        // gives "1" and a quoted key loses its quotes. A Child stores its number as well as its
        // text.
        std::vector<RefStep> steps;
    };
    const Case cases[] = {
        {"PanelManager", RefExpr::Head::Type, "PanelManager", {}, {}, {}},
        {"Button#3", RefExpr::Head::Type, "Button", 3, {}, {}},
        {"GunGamePanel.nowGun.magazineFull",
         RefExpr::Head::Type,
         "GunGamePanel",
         {},
         {},
         {{K::Field, "nowGun"}, {K::Field, "magazineFull"}}},
        {"Patrol#0.patrolRoute[1].x",
         RefExpr::Head::Type,
         "Patrol",
         0,
         {},
         {{K::Field, "patrolRoute"}, {K::Index, "1"}, {K::Field, "x"}}},
        {"PanelManager.panelDic[GunGamePanel]",
         RefExpr::Head::Type,
         "PanelManager",
         {},
         {},
         {{K::Field, "panelDic"}, {K::Index, "GunGamePanel"}}},
        {"X.table[\"a key\"]",
         RefExpr::Head::Type,
         "X",
         {},
         {},
         {{K::Field, "table"}, {K::Index, "a key"}}},
        {"/Canvas/MainMenuPanel/settingPanel",
         RefExpr::Head::Path,
         "",
         {},
         {"Canvas", "MainMenuPanel", "settingPanel"},
         {}},
        {"/", RefExpr::Head::Path, "", {}, {}, {}},
        {"/Canvas/Panel:Image.alpha",
         RefExpr::Head::Path,
         "",
         {},
         {"Canvas", "Panel"},
         {{K::Component, "Image"}, {K::Field, "alpha"}}},
        {"/Canvas/Panel//Text.text",
         RefExpr::Head::Path,
         "",
         {},
         {"Canvas", "Panel"},
         {{K::Subtree, "Text"}, {K::Field, "text"}}},
        {"MainMenuPanel/2/0",
         RefExpr::Head::Type,
         "MainMenuPanel",
         {},
         {},
         {{K::Child, "2", 2}, {K::Child, "0", 0}}},
        {"GunGamePanel.bg/1:Image",
         RefExpr::Head::Type,
         "GunGamePanel",
         {},
         {},
         {{K::Field, "bg"}, {K::Child, "1", 1}, {K::Component, "Image"}}},
        {"StateMachine.param.Shoot",
         RefExpr::Head::Type,
         "StateMachine",
         {},
         {},
         {{K::Field, "param"}, {K::Field, "Shoot"}}},
        {"/Canvas/面板.position.y",
         RefExpr::Head::Path,
         "",
         {},
         {"Canvas", "面板"},
         {{K::Field, "position"}, {K::Field, "y"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RefExpr r = parseRef(c.text);
        EXPECT_EQ(r.head, c.head);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.ordinal, c.ordinal);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.steps, c.steps);
        // The source text is kept unchanged, which lets the value tests below identify a parsed
        // reference by its text alone.
        EXPECT_EQ(r.text, c.text);
    }
}

// Some of these lie close to valid forms. "X/a" fails although "MainMenuPanel/2/0" parses, because
// a child step after a type needs a number. "//Type" has no path before its subtree search,
// although "/" alone is accepted. "/A//B#2" puts an ordinal on a subtree type, where none is
// allowed.
TEST(ScenarioRefs, RejectsMalformedReferences) {
    const char* bad[] = {"",     "Button#", "Button#x", "X.",     "X[1",    "X[]",
                         "X/",   "X/a",     "X:",       "X//",    "//Type", "/Canvas//",
                         "X..y", "X.a]",    ".field",   "/A//B#2"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseRef(text), SyntaxError);
    }
}

// Text that does not form a complete number falls back to a name instead of failing: "1e" lacks
// its exponent digits and "inf" is not taken as a number. Quotes override this reading, so a
// quoted 5 is a String while a bare 3 is an Int.
TEST(ScenarioValues, ReadsEachForm) {
    using VK = ValueExpr::Kind;
    struct Case {
        std::vector<Token> tokens;
        VK kind;
        // Also holds the expected Bool, as 1 or 0; the other kinds leave it unused.
        double number;
        std::string text;  // s for strings, names and callbacks; ref text for references
        // Expected position after the call, counted from zero. The callback row offers three
        // tokens and takes two, leaving "next" for the caller.
        std::size_t consumed;
    };
    const Case cases[] = {
        {{bare("3")}, VK::Int, 3, "", 1},
        {{bare("-12")}, VK::Int, -12, "", 1},
        {{bare("+4")}, VK::Int, 4, "", 1},
        {{bare("0.25")}, VK::Float, 0.25, "", 1},
        {{bare("-1.5e2")}, VK::Float, -150, "", 1},
        {{bare(".5")}, VK::Float, 0.5, "", 1},
        {{bare("true")}, VK::Bool, 1, "", 1},
        {{bare("false")}, VK::Bool, 0, "", 1},
        {{bare("null")}, VK::Null, 0, "", 1},
        {{quoted("5")}, VK::String, 0, "5", 1},  // quoted numbers stay texts
        {{quoted("")}, VK::String, 0, "", 1},
        {{bare("MainMenuPanel")}, VK::Name, 0, "MainMenuPanel", 1},
        {{bare("无")}, VK::Name, 0, "无", 1},
        {{bare("pictures/gun/pistol")}, VK::Name, 0, "pictures/gun/pistol", 1},
        {{bare("inf")}, VK::Name, 0, "inf", 1},
        {{bare("1e")}, VK::Name, 0, "1e", 1},
        {{bare("=GunGamePanel.nowGun.magazineFull")},
         VK::Ref,
         0,
         "GunGamePanel.nowGun.magazineFull",
         1},
        {{bare("=log"), quoted("ok"), bare("next")}, VK::LogCallback, 0, "ok", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tokens[0].text);
        std::size_t pos = 0;
        ValueExpr v = parseValue(c.tokens, pos);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(pos, c.consumed);
        // The kind decides which member is compared. Null has no branch of its own, so it reaches
        // the last one and must have an empty s.
        if (v.isNumber() || v.kind == VK::Bool) {
            EXPECT_DOUBLE_EQ(v.kind == VK::Bool ? double(v.b) : v.number(), c.number);
        } else if (v.kind == VK::Ref) {
            EXPECT_EQ(v.ref.text, c.text);
        } else {
            EXPECT_EQ(v.s, c.text);
        }
    }
}

// An error inside the reference surfaces from parseValue as the same SyntaxError, so callers need
// to handle just one type.
TEST(ScenarioValues, ReferenceValuesMustParse) {
    std::vector<Token> t{bare("=Type#")};
    std::size_t pos = 0;
    EXPECT_THROW(parseValue(t, pos), SyntaxError);
    // `=log` without a text is a reference to a type called "log", not a callback.
    std::vector<Token> lone{bare("=log")};
    // The position is passed by reference and the earlier call ended in an exception, so it is set
    // again before the next list is read.
    pos = 0;
    EXPECT_EQ(parseValue(lone, pos).kind, ValueExpr::Kind::Ref);
    pos = 1;
    EXPECT_THROW(parseValue(lone, pos), SyntaxError);  // nothing left
}

// Whatever quote() writes, tokenize() must read back as a single quoted token. The leading "x"
// stands in for a command word, which puts the text under test at index 1.
TEST(ScenarioValues, QuoteRoundTrips) {
    for (std::string s : {"", "plain", "two words", "say \"hi\"", "a\\b", "line\nnext", "你好"}) {
        SCOPED_TRACE(s);
        auto tokens = tokenize("x " + pb::scn::quote(s));
        // An empty string must still yield a second token, and the index below relies on it.
        ASSERT_EQ(tokens.size(), 2u);
        EXPECT_EQ(tokens[1], quoted(s));
    }
}

}  // namespace

namespace {

// Every command and check in the driver's tables is documented in the README, so a new entry
// cannot slip in unexplained.
TEST(ScenarioTables, EveryEntryIsDocumented) {
    std::ifstream in(std::string(PRANKBOX_TEST_FIXTURES) + "/../../README.md");
    // Stops here if the file cannot be opened; otherwise every search below would fail and hide
    // the real cause.
    ASSERT_TRUE(in) << "README.md not found";
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string readme = ss.str();
    // Holds views rather than copies, so the names must outlive the loop.
    std::set<std::string_view> seen;
    for (const auto& c : pb::scn::commands()) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_TRUE(seen.insert(c.name).second) << "listed twice";
        EXPECT_FALSE(c.help.empty());
        // Compares addresses, not contents: the lookup must return the very entry of the table
        // being walked, not a copy or another entry with the same name.
        EXPECT_EQ(pb::scn::findCommand(c.name), &c);
        // Just the opening backtick is part of the search text, so the README may show arguments
        // after the name within the same code span.
        EXPECT_NE(readme.find("`" + std::string(c.name)), std::string::npos);
    }
    for (const auto& k : pb::scn::checkKinds()) {
        SCOPED_TRACE(std::string(k.name));
        EXPECT_FALSE(k.help.empty());
        EXPECT_NE(readme.find("`expect " + std::string(k.name)), std::string::npos);
    }
    // An unknown name gives a null pointer, which callers must test before use.
    EXPECT_EQ(pb::scn::findCommand("bogus"), nullptr);
}

}  // namespace
