// Broken layouts: every problem comes back as "file: /json/pointer: what is wrong", all at once,
// in the file where the bad value is written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/Registration.h"
#include "platform/layout/Layout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Texts.h"
#include "platform/ui/Toggle.h"
#include "tests/unit/layout_fixture.h"

using namespace pb;

namespace {

using LayoutErrorsTest = pbtest::LayoutTest;

// A stage whose root holds one node carrying one LayoutTestThing with the given fields, beside a
// few nodes to point at.
std::string thingWith(const std::string& fields) {
    // The fields are pasted in right after a comma, so they must be at least one complete "key":
    // value pair with no comma at either end; an empty string would leave a trailing comma and
    // turn the case into a JSON syntax error. Thing has to stay the first child and its component
    // the first in the list, because kField spells out that position. Plain has no components and
    // otherComp is the id of a component, not of a node, which gives the reference cases two kinds
    // of wrong target.
    return R"({"root": {"name": "R", "children": [
        {"name": "Thing", "id": "thing", "components": [{"type": "LayoutTestThing", )" +
           fields + R"(}]},
        {"name": "Plain", "id": "plain"},
        {"name": "O", "components": [{"type": "LayoutTestOther", "id": "otherComp"}]}]}})";
}
// Where thingWith() puts its component, as the loader reports it. There is no slash at the end, so
// a case appends the rest of the pointer itself: fields of "numbers": [1, true] are reported at
// kField + "/numbers/1". Moving Thing within thingWith() means changing this too.
const std::string kField = "stages/broken.json: /root/children/0/components/0";

// One broken layout and the report it must give. The loop below loads the json and compares the
// report as a whole, so a case should hold a single mistake: a second one would add a line and
// fail it.
struct Case {
    const char* what;
    // Built at run time in some cases, by thingWith() or by joining pieces. The number of 309
    // nines is one of them: it comes to just under 1e309, while the largest double is about
    // 1.8e308, so it overflows although it has no exponent.
    std::string json;
    // The complete report line, file name and pointer included. Empty means that the layout must
    // load without a problem; such cases sit beside failing ones to show that the check is not too
    // strict, as with paired lists of equal length.
    std::string line;
};

// The file named at the start of a line is the one to edit. A bad value inside a prefab is
// reported under the prefab's own name with a pointer from the prefab's root, while a bad value in
// an include's overrides or rect is reported in the including stage, even though it ends up in the
// prefab's node.
TEST_F(LayoutErrorsTest, EachProblemIsReportedWhereItIsWritten) {
    // An override's key is itself a pointer, so inside the reported pointer it is one segment with
    // each "/" escaped as "~1": "/components/3/count" shows as "~1components~13~1count", where
    // "~13" is an escaped slash followed by 3. The syntax case counts columns from 1, which puts
    // the second comma of ",," at column 23. The huge enumeration number is 2 to the power 32: cut
    // down to 32 bits it would become 0 and pass as Calm, so the range has to be checked on the
    // full number.
    const Case cases[] = {
        {"JSON syntax", "{\"root\": {\"name\": \"R\",, }}",
         "stages/broken.json: line 1, column 23: syntax error while parsing object key - "
         "unexpected ','; expected string literal"},
        {"not a stage", "[1, 2]",
         "stages/broken.json: a stage is an object with a \"root\" node, got [1,2]"},
        {"node without a name", R"({"root": {"name": "R", "children": [{"id": "x"}]}})",
         "stages/broken.json: /root/children/0: a node needs a \"name\""},
        {"unknown node key", R"({"root": {"name": "R", "colour": 1}})",
         "stages/broken.json: /root/colour: unknown key \"colour\" (a node has name, id, active, "
         "rect, rotation, scale, z, components, children)"},
        {"bad rect", R"({"root": {"name": "R", "rect": {"size": [1, "a"]}}})",
         "stages/broken.json: /root/rect/size: expected [x, y], got [1,\"a\"]"},
        {"unknown rect key", R"({"root": {"name": "R", "rect": {"pos": [0, 0], "width": 3}}})",
         "stages/broken.json: /root/rect/width: unknown key \"width\" (a rect has anchorMin, "
         "anchorMax, anchor, pivot, size, pos)"},
        {"rect of neither kind", R"({"root": {"name": "R", "rect": 3}})",
         "stages/broken.json: /root/rect: expected \"fill\" or an object of anchorMin, anchorMax, "
         "anchor, pivot, size, pos, got 3"},
        {"unknown component type", R"({"root": {"name": "R", "components": [{"type": "Nope"}]}})",
         "stages/broken.json: /root/components/0/type: unknown component type \"Nope\""},
        {"abstract component type",
         R"({"root": {"name": "R", "components": [{"type": "LayoutTestBase"}]}})",
         "stages/broken.json: /root/components/0/type: LayoutTestBase cannot be created (an "
         "abstract type)"},
        {"unknown field", thingWith(R"("colour": 1)"),
         kField + "/colour: LayoutTestThing has no field \"colour\""},
        {"read-only property", thingWith(R"("hitCount": 1)"),
         kField + "/hitCount: LayoutTestThing.hitCount is read-only"},
        {"int of the wrong shape", thingWith(R"("count": "x")"),
         kField + "/count: expected an integer, got \"x\""},
        {"fraction for an int", thingWith(R"("count": 1.5)"),
         kField + "/count: expected an integer, got 1.5"},
        {"bool of the wrong shape", thingWith(R"("flag": 1)"),
         kField + "/flag: expected true or false, got 1"},
        {"short vector", thingWith(R"("offset": [1])"),
         kField + "/offset: expected [x, y], got [1]"},
        {"colour channel out of range", thingWith(R"("tint": [0, 0, 300, 255])"),
         kField + "/tint: expected a colour [r, g, b, a] (0 to 255) or \"#RRGGBB\" / "
                  "\"#RRGGBBAA\", got [0,0,300,255]"},
        {"colour text not hex", thingWith(R"("tint": "#GG0000")"),
         kField + "/tint: expected a colour [r, g, b, a] (0 to 255) or \"#RRGGBB\" / "
                  "\"#RRGGBBAA\", got \"#GG0000\""},
        {"unknown enumeration name", thingWith(R"("mood": "Sad")"),
         kField + "/mood: \"Sad\" is not a Mood (one of: Calm, Angry, 测试)"},
        {"enumeration number out of range", thingWith(R"("mood": 99)"),
         kField + "/mood: 99 is not a Mood number (one of: Calm = 0, Angry = 1, 测试 = 2)"},
        {"negative enumeration number", thingWith(R"("mood": -1)"),
         kField + "/mood: -1 is not a Mood number (one of: Calm = 0, Angry = 1, 测试 = 2)"},
        {"huge enumeration number", thingWith(R"("mood": 4294967296)"),
         kField + "/mood: 4294967296 is not a Mood number (one of: Calm = 0, Angry = 1, 测试 = 2)"},
        {"enumeration key number out of range", thingWith(R"("byMood": {"7": 1.5})"),
         kField + "/byMood/7: 7 is not a Mood number (one of: Calm = 0, Angry = 1, 测试 = 2)"},
        {"list element of the wrong shape", thingWith(R"("numbers": [1, true])"),
         kField + "/numbers/1: expected an integer, got true"},
        {"unknown struct member", thingWith(R"("route": [{"at": [0, 0], "speed": 1}])"),
         kField + "/route/0/speed: Waypoint has no member \"speed\""},
        {"unknown id", thingWith(R"("target": "#ghost")"),
         kField + "/target: unknown id \"#ghost\""},
        {"not a reference", thingWith(R"("target": "ghost")"),
         kField + "/target: expected \"#id\" or \"/path\", got \"ghost\""},
        {"no node at a path", thingWith(R"("nodes": ["/Thing", "/Nowhere/X"])"),
         kField + "/nodes/1: no node at \"/Nowhere/X\""},
        {"node id without the component type", thingWith(R"("image": "#plain")"),
         kField + "/image: \"#plain\" is node \"Plain\", which has no Image"},
        {"component id of another type", thingWith(R"("peer": "#otherComp")"),
         kField + "/peer: \"#otherComp\" is a LayoutTestOther, not a LayoutTestThing"},
        {"typed id without that component", thingWith(R"("image": "#thing:Image")"),
         kField + "/image: node \"Thing\" has no Image"},
        {"missing picture", thingWith(R"("picture": "pictures/none")"),
         kField + "/picture: no picture \"pictures/none\""},
        {"missing clip", thingWith(R"("clip": "sounds/none")"),
         kField + "/clip: no audio clip \"sounds/none\""},
        {"binding to an unknown operation",
         thingWith(R"("onHit": [{"target": "#thing", "op": "Jump"}])"),
         kField + "/onHit/0/op: node \"Thing\" has no component with an operation \"Jump\""},
        {"binding on a component without the operation",
         thingWith(R"("onHit": [{"target": "#thing:LayoutTestThing", "op": "Jump"}])"),
         kField + "/onHit/0/op: LayoutTestThing has no operation \"Jump\""},
        {"binding to two parameters", thingWith(R"("onHit": [{"target": "#thing", "op": "Pair"}])"),
         kField +
             "/onHit/0/op: LayoutTestThing.Pair takes 2 arguments; a binding passes at most one"},
        {"argument of the wrong type",
         thingWith(R"("onHit": [{"target": "#thing", "op": "Add", "arg": "x"}])"),
         kField + "/onHit/0/arg: expected an integer, got \"x\""},
        {"argument naming no enumeration value",
         thingWith(R"("onHit": [{"target": "#thing", "op": "SetMood", "arg": "Sad"}])"),
         kField + "/onHit/0/arg: \"Sad\" is not a Mood (one of: Calm, Angry, 测试)"},
        {"argument number naming no enumeration value",
         thingWith(R"("onHit": [{"target": "#thing", "op": "SetMood", "arg": 99}])"),
         kField + "/onHit/0/arg: 99 is not a Mood number (one of: Calm = 0, Angry = 1, 测试 = 2)"},
        {"parameterless handler, operation needs one",
         thingWith(R"("onHit": [{"target": "#thing", "op": "Add"}])"),
         kField + "/onHit/0/op: LayoutTestThing.Add needs an argument: give \"arg\""},
        {"argument to an operation without parameters",
         thingWith(R"("onHit": [{"target": "#thing", "op": "Hit", "arg": 1}])"),
         kField + "/onHit/0/arg: LayoutTestThing.Hit takes no argument"},
        {"binding without an operation", thingWith(R"("onHit": [{"target": "#thing"}])"),
         kField + "/onHit/0: a binding needs \"op\""},
        {"duplicate id", R"({"root": {"name": "R", "children": [{"name": "A", "id": "x"},
                              {"name": "B", "components": [{"type": "LayoutTestOther", "id": "x"}]}]}})",
         "stages/broken.json: /root/children/1/components/0/id: duplicate id \"x\" (first at "
         "stages/broken.json: /root/children/0/id)"},
        {"repeated include id",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Card.json", "id": "a"},
              {"prefab": "panels/Card.json", "id": "a"}]}})",
         "stages/broken.json: /root/children/1/id: duplicate id \"a\" (first at "
         "stages/broken.json: /root/children/0/id)"},
        {"unusable id", R"({"root": {"name": "R", "id": "a.b"}})",
         "stages/broken.json: /root/id: \"a.b\" is not a usable id (not empty, without . : # /)"},
        {"missing prefab",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Nope.json"}]}})",
         "stages/broken.json: /root/children/0/prefab: no prefab file \"panels/Nope.json\""},
        {"prefab outside the layout folder",
         R"({"root": {"name": "R", "children": [{"prefab": "../secret.json"}]}})",
         "stages/broken.json: /root/children/0/prefab: \"../secret.json\" is not a file inside the "
         "layout folder"},
        {"include key a prefab cannot take",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Card.json", "children": []}]}})",
         "stages/broken.json: /root/children/0/children: unknown key \"children\" (an include has "
         "prefab, id, name, active, rect, rotation, scale, z, overrides)"},
        {"override into nothing",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Card.json",
              "overrides": {"/components/3/count": 2}}]}})",
         "stages/broken.json: /root/children/0/overrides/~1components~13~1count: panels/Card.json "
         "has nothing at \"/components/3\""},
        {"override that is no pointer",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Card.json",
              "overrides": {"components": 2}}]}})",
         "stages/broken.json: /root/children/0/overrides/components: \"components\" is not a JSON "
         "pointer to a place inside the prefab"},
        {"override value of the wrong shape",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Card.json",
              "overrides": {"/components/0": {"type": "LayoutTestThing", "count": "many"}}}]}})",
         "stages/broken.json: /root/children/0/overrides/~1components~10/count: expected an "
         "integer, got \"many\""},
        {"include's rect of the wrong shape",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Card.json", "rect": {"pos": 3}}]}})",
         "stages/broken.json: /root/children/0/rect/pos: expected [x, y], got 3"},
        {"problem inside a prefab",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/BadField.json"}]}})",
         "panels/BadField.json: /components/0/speed: expected a number, got \"fast\""},
        {"prefab syntax",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Syntax.json"}]}})",
         "panels/Syntax.json: line 3, column 17: syntax error while parsing value - unexpected "
         "'}'; "
         "expected '[', '{', or a literal"},
        {"prefab cycle",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/CycleA.json"}]}})",
         "panels/CycleB.json: /children/0/prefab: prefab cycle: panels/CycleA.json -> "
         "panels/CycleB.json -> panels/CycleA.json"},
        {"prefab including itself",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Self.json"}]}})",
         "panels/Self.json: /children/0/prefab: prefab cycle: panels/Self.json -> "
         "panels/Self.json"},
        {"required reference left out",
         R"({"root": {"name": "R", "components": [{"type": "LayoutTestNeedy", "marks": ["/"]}]}})",
         "stages/broken.json: /root/components/0: LayoutTestNeedy.target is required but not set"},
        {"required reference written as null",
         R"({"root": {"name": "R", "components": [{"type": "LayoutTestNeedy", "target": null,
              "marks": ["/"]}]}})",
         "stages/broken.json: /root/components/0/target: LayoutTestNeedy.target is required but "
         "not set"},
        {"required list left empty",
         R"({"root": {"name": "R", "components": [{"type": "LayoutTestNeedy", "target": "/",
              "marks": []}]}})",
         "stages/broken.json: /root/components/0/marks: LayoutTestNeedy.marks is required but "
         "empty"},
        {"required list with an empty element",
         R"({"root": {"name": "R", "components": [{"type": "LayoutTestNeedy", "target": "/",
              "marks": ["/", null]}]}})",
         "stages/broken.json: /root/components/0/marks: LayoutTestNeedy.marks is required but its "
         "element 1 is not set"},
        {"required reference that names nothing is reported once",
         R"({"root": {"name": "R", "components": [{"type": "LayoutTestNeedy", "target": "#ghost",
              "marks": ["/"]}]}})",
         "stages/broken.json: /root/components/0/target: unknown id \"#ghost\""},
        {"required reference left out in a prefab",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Needy.json"}]}})",
         "panels/Needy.json: /components/0: LayoutTestNeedy.target is required but not set"},
        {"required reference a prefab leaves out, set by its include",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Needy.json",
              "overrides": {"/components/0/target": "/"}}]}})",
         ""},
        {"number outside double range",
         R"({"root": {"name": "R", "children": [{"name": "A", "z": 1e400}]}})",
         "stages/broken.json: /root/children/0/z: 1e400 is outside the range of numbers"},
        {"negative number outside double range in a list", thingWith(R"("numbers": [1, -2e999])"),
         kField + "/numbers/1: -2e999 is outside the range of numbers"},
        {"number outside double range written out in digits",
         thingWith(R"("numbers": [)" + std::string(309, '9') + "]"),
         kField + "/numbers/0: " + std::string(309, '9') + " is outside the range of numbers"},
        {"huge number in a prefab",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Huge.json"}]}})",
         "panels/Huge.json: /components/0/speed: 1e400 is outside the range of numbers"},
        {"lists indexed together, one shorter",
         R"({"root": {"name": "R", "components": [{"type": "LayoutTestPaired",
              "keys": [1, 2, 3], "names": ["a", "b"], "weights": [1, 2, 3]}]}})",
         "stages/broken.json: /root/components/0/names: LayoutTestPaired.names has 2 entries but "
         "keys has 3: they are indexed together"},
        {"lists indexed together, one left out",
         R"({"root": {"name": "R", "components": [{"type": "LayoutTestPaired",
              "keys": [1], "names": ["a"]}]}})",
         "stages/broken.json: /root/components/0: LayoutTestPaired.weights has 0 entries but "
         "keys has 1: they are indexed together"},
        {"lists indexed together, equal", R"({"root": {"name": "R", "components": [
              {"type": "LayoutTestPaired", "keys": [1], "names": ["a"], "weights": [0.5]}]}})",
         ""},
        {"scoped id from outside its include",
         R"({"root": {"name": "R", "children": [{"prefab": "panels/Card.json", "id": "a"},
              {"name": "X", "components": [{"type": "LayoutTestThing", "peer": "#card"}]}]}})",
         "stages/broken.json: /root/children/1/components/0/peer: unknown id \"#card\""},
        {"translated text without its English form", thingWith(R"("label": {"zh": "开始"})"),
         kField + "/label: the translated text \"开始\" has no English form (a string under "
                  "\"en\")"},
        {"translated text with an empty English form",
         thingWith(R"("label": {"zh": "开始", "en": ""})"),
         kField + "/label: the translated text \"开始\" has no English form (a string under "
                  "\"en\")"},
        {"translated text without its Chinese form", thingWith(R"("label": {"en": "Start"})"),
         kField + "/label: a translated text needs its Chinese form as a string under \"zh\""},
        {"translated text in a third language",
         thingWith(R"("label": {"zh": "开始", "en": "Start", "fr": "Début"})"),
         kField + "/label/fr: unknown key \"fr\" (a translated text has zh and en)"},
        {"one Chinese text with two English forms",
         R"({"root": {"name": "R", "components": [
              {"type": "LayoutTestThing", "label": {"zh": "开始", "en": "Start"}},
              {"type": "LayoutTestThing", "label": {"zh": "开始", "en": "Go"}}]}})",
         "stages/broken.json: /root/components/1/label/en: \"开始\" already has the English "
         "form \"Start\" (at stages/broken.json: /root/components/0/label/en); a text has one "
         "English form"},
        {"text table that is not there", R"({"texts": "texts/none.json", "root": {"name": "R"}})",
         "stages/broken.json: /texts: no text table \"texts/none.json\""},
        {"text table named by no file name", R"({"texts": 3, "root": {"name": "R"}})",
         "stages/broken.json: /texts: expected the text table's file name, got 3"},
    };
    // The checks in this loop are EXPECTs, so a failing case does not stop the ones after it and
    // one run shows all the messages that changed.
    for (const Case& c : cases) {
        // The cases share one source line for their check, so without this label a failure would
        // not say which of them it belongs to.
        SCOPED_TRACE(c.what);
        // The whole list is compared, not searched, so a follow-up problem caused by the first one
        // also fails the case. An empty expected line has to become an empty list here; a list
        // holding one empty string would never equal the result of a clean load.
        EXPECT_EQ(problems(c.json),
                  c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    }
}

// Nodes nested past the limit are one error at the first node too deep, not a stack overflow.
TEST_F(LayoutErrorsTest, NodesNestedTooDeepAreAnError) {
    // 101 is the smallest depth that must fail and pins the limit exactly. 10000 goes far past it
    // and must give the very same single line, which shows that the report comes from the first
    // node over the limit and not from the deepest one.
    for (int depth : {101, 10000}) {
        std::string json = R"({"root": )";
        // Each round opens one node object and its children list, so the first round is the root
        // itself and depth counts the root as level 1. The innermost node ends up with an empty
        // list, which is valid.
        for (int i = 0; i < depth; ++i) json += R"({"name": "n", "children": [)";
        // Closes in the opposite order of opening, the list before its node, once per level. The
        // brace added after the loop closes the outer object that holds "root".
        for (int i = 0; i < depth; ++i) json += "]}";
        json += "}";
        std::string ptr = "/root";
        // "/root" is already level 1, so a hundred steps down lead to level 101, the first node
        // past the limit. The count stays 100 for both depths.
        for (int i = 0; i < 100; ++i) ptr += "/children/0";
        EXPECT_EQ(problems(json), std::vector<std::string>{"stages/broken.json: " + ptr +
                                                           ": nested too deep (limit 100)"})
            << depth;
    }
    // The other side of the limit: a hundred nodes put the innermost one at "/root" plus 99 steps,
    // which is level 100 and still allowed. Together with the depth of 101 above, this catches a
    // limit that is off by one in either direction.
    std::string ok = R"({"root": )";
    for (int i = 0; i < 100; ++i) ok += R"({"name": "n", "children": [)";
    for (int i = 0; i < 100; ++i) ok += "]}";
    ok += "}";
    EXPECT_TRUE(problems(ok).empty()) << "a hundred levels still load";
}

// A play panel whose layout sets nothing stops at load with every reference it needs named,
// instead of a null-pointer call in its first frame.
TEST_F(LayoutErrorsTest, APanelWithNothingSetNamesEveryRequiredField) {
    // Component types are found by their registered name. If GunGamePanel were not registered, the
    // load would report an unknown component type and never get as far as its required fields.
    // Another test below calls this as well, so registering has to work more than once in one
    // process.
    pb::registerAllTypes();
    auto lines = problems(
        R"({"root": {"name": "R", "children": [{"name": "Gun", "components": [
             {"type": "GunGamePanel", "levelIndex": 1}]}]}})");
    // The pointer stops at the component and the field is named in the message instead, because a
    // field that was left out has no place of its own in the JSON. A required field written as
    // null is reported at its own pointer, as the table above shows.
    const std::string at = "stages/broken.json: /root/children/0/components/0: GunGamePanel.";
    // An ASSERT, because lines[0] is read next and indexing an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    // A list is reported as "empty" and a single reference as "not set", so the two checks here
    // cover both wordings. This one also pins guns as the first field reported.
    EXPECT_EQ(lines[0], at + "guns is required but empty");
    // Searched for anywhere in the report, so fields can be added to the panel or reordered after
    // guns without breaking the test.
    EXPECT_NE(std::find(lines.begin(), lines.end(), at + "nextBtn is required but not set"),
              lines.end());
    // No other kind of problem may be mixed in, such as a complaint about levelIndex, the one
    // field that the layout does set.
    for (const auto& l : lines) EXPECT_TRUE(l.starts_with(at)) << l;
}

// Problems come in two groups. Wrong shapes and unknown types are reported as the tree is walked,
// prefabs included, and references that lead nowhere follow after them, since an id may belong to
// a node written later in the file.
TEST_F(LayoutErrorsTest, AllProblemsComeAtOnceAndNoStageIsBuilt) {
    std::string json = R"({"root": {"name": "R", "children": [
        {"name": "A", "components": [{"type": "LayoutTestThing", "target": "#ghost", "count": "x"}]},
        {"prefab": "panels/BadField.json"},
        {"name": "B", "components": [{"type": "Nope"}]}]}})";
    // The order matters. In node A the target is written before the count, yet its line comes
    // last, after those of the prefab and of node B, because ids are judged when the whole tree
    // has been read.
    std::vector<std::string> want = {
        "stages/broken.json: /root/children/0/components/0/count: expected an integer, got \"x\"",
        "panels/BadField.json: /components/0/speed: expected a number, got \"fast\"",
        "stages/broken.json: /root/children/2/components/0/type: unknown component type \"Nope\"",
        "stages/broken.json: /root/children/0/components/0/target: unknown id \"#ghost\"",
    };
    EXPECT_EQ(problems(json), want);
    try {
        // Loaded directly this time, because the text of the exception is wanted and not just its
        // list of lines.
        Layout::loadText(json, "stages/broken.json");
        // Reached only if loadText() returns. Without it a load that wrongly succeeds would skip
        // the catch block and the test would pass.
        ADD_FAILURE() << "loaded a broken stage";
    } catch (const LayoutErrors& e) {
        // what() is the same lines joined by single line breaks, with none at the end, so printing
        // the exception shows the whole report.
        EXPECT_EQ(std::string(e.what()),
                  want[0] + "\n" + want[1] + "\n" + want[2] + "\n" + want[3]);
    }
}

// Four includes of two broken prefabs must give two lines, one for the bad field and one for the
// syntax error. The first two includes carry different ids on purpose: the same id twice is a
// problem of its own and would add a third line.
TEST_F(LayoutErrorsTest, AProblemInAPrefabIncludedTwiceIsReportedOnce) {
    EXPECT_EQ(problems(R"({"root": {"name": "R", "children": [
        {"prefab": "panels/BadField.json", "id": "one"}, {"prefab": "panels/BadField.json", "id": "two"},
        {"prefab": "panels/Syntax.json"}, {"prefab": "panels/Syntax.json"}]}})")
                  .size(),
              2u);
}

// A stage is named, never given as a path: nothing outside the stages folder loads by name.
TEST_F(LayoutErrorsTest, AStageNameThatIsAPathIsRefused) {
    // Covers steps upwards, absolute paths, subfolders, the dot names, the empty name, a name with
    // its extension, and a backslash. The last name is given its length of 5 because a string made
    // from the bare literal would end at the zero character and become the harmless "go".
    for (const std::string& name :
         std::vector<std::string>{"../stages/good", "../../../../etc/passwd", "/tmp/x", "sub/good",
                                  "..", ".", "", "good.json", "a\\b", std::string("go\0od", 5)}) {
        SCOPED_TRACE(name);
        try {
            Layout::loadStage(name);
            ADD_FAILURE() << "loaded";
        } catch (const LayoutErrors& e) {
            // Guards the access to lines[0] below. Being an ASSERT, it ends the whole test when it
            // fails, so the names after that one are not tried.
            ASSERT_EQ(e.lines.size(), 1u);
            // Only the ending is compared, which leaves open how the line begins for each name.
            EXPECT_TRUE(e.lines[0].ends_with(
                "is not a stage name (a stage of the stages folder, named without a path or "
                "\".json\")"))
                << e.lines[0];
        }
    }
    // Without this a loader that refuses every name would pass the loop above. It stands outside
    // any try block, so an exception here fails the test too.
    EXPECT_TRUE(Layout::loadStage("good")) << "a plain name still loads";
}

// The name is a proper stage name here and just the file is absent, so the report differs from
// that of a refused name. It has no JSON pointer, as there is no JSON to point into.
TEST_F(LayoutErrorsTest, UnreadableStageFile) {
    try {
        Layout::loadStage("missing");
        ADD_FAILURE() << "loaded a missing stage";
    } catch (const LayoutErrors& e) {
        EXPECT_EQ(e.lines, std::vector<std::string>{"stages/missing.json: cannot read the file"});
    }
}

// A pipe where a stage or a prefab should be is refused at once, not waited on for a writer.
TEST_F(LayoutErrorsTest, APipeInAFilesPlaceIsNotWaitedOn) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folders.
    const fs::path dir =
        fs::temp_directory_path() / ("prankbox-pipe-test-" + std::to_string(::getpid()));
    fs::create_directories(dir / "stages");
    fs::create_directories(dir / "panels");
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here ever does, so a loader that simply opened the file would hang the test instead of
    // failing it. mkfifo() also fails if the path already exists, which is why its result is
    // asserted before going on.
    ASSERT_EQ(::mkfifo((dir / "stages/pipe.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "panels/Pipe.json").c_str(), 0600), 0);
    // The stream is a temporary, destroyed at the end of the statement. That flushes and closes
    // the file, so it is complete before the load below reads it.
    std::ofstream(dir / "stages/holds.json")
        << R"({"root": {"name": "R", "children": [{"prefab": "panels/Pipe.json"}]}})";
    // Has to come before the loads, which look up stages and prefabs by name under this folder.
    pb::Resources::setRoots(dir.string(), "");
    // Loads a stage by name from the folder, where problems() takes the JSON as text. A stage that
    // loads gives an empty list, which fails the comparisons below.
    auto lines = [](const std::string& stage) {
        try {
            Layout::loadStage(stage);
        } catch (const LayoutErrors& e) {
            return e.lines;
        }
        return std::vector<std::string>{};
    };
    EXPECT_EQ(lines("pipe"), std::vector<std::string>{"stages/pipe.json: cannot read the file"});
    // For a prefab the problem belongs to the include that names it, so the line points into
    // holds.json. The wording is the same as for a prefab file that does not exist.
    EXPECT_EQ(
        lines("holds"),
        std::vector<std::string>{
            "stages/holds.json: /root/children/0/prefab: no prefab file \"panels/Pipe.json\""});
    // With an error code remove_all() does not throw, so a failed cleanup cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

namespace {
using LayoutWidgetValues = pbtest::LayoutTest;

// The layout sets a widget's value through its setter, once references and bindings are in
// place: a toggle turned on shows its checkmark and runs its handlers, a slider keeps to 0..1.
TEST_F(LayoutWidgetValues, AValueFromTheLayoutActsAsTheWidgetItselfWould) {
    pb::registerAllTypes();
    // The order in this text is the point. isOn stands before the checkmark and the handlers in
    // its own component, and both refer to nodes further down. Set as soon as it was read, the
    // value would find no checkmark to show and no handler to run.
    auto root = Layout::loadText(R"({"root": {"name": "R", "children": [
        {"name": "T", "components": [{"type": "Toggle", "isOn": true, "checkmark": "#mark",
            "onValueChanged": [{"target": "#thing", "op": "Flip"}]}]},
        {"name": "Mark", "id": "mark", "active": false},
        {"name": "S", "components": [{"type": "Slider", "value": 3}]},
        {"name": "Thing", "id": "thing", "components": [{"type": "LayoutTestThing"}]}]}})",
                                 "stages/widgets.json");
    auto* thing = root->find("Thing")->getComponent<pbtest::LayoutTestThing>();
    EXPECT_TRUE(root->find("T")->getComponent<Toggle>()->isOn);
    EXPECT_TRUE(root->find("Mark")->activeSelf());
    // Exactly one call: the value is set through the setter once, not a second time when the
    // bindings are connected. The binding fixes no "arg", so Flip receives the toggle's own value,
    // which the next line checks.
    EXPECT_EQ(thing->flips, 1);
    EXPECT_TRUE(thing->lastFlip);
    // The layout says 3, and the slider's setter brings it down to the upper end of its range.
    EXPECT_FLOAT_EQ(root->find("S")->getComponent<Slider>()->value, 1.f);
}

// A colour needs six or eight hex digits after the "#". "#12345" has five, and it must give one
// line, not one for each thing that is wrong with it.
TEST_F(LayoutWidgetValues, ABadColourIsOneClearError) {
    // The registry's conversion (a scenario's `set`) reads colours as the layout does.
    EXPECT_EQ(problems(thingWith(R"("tint": "#12345")")).size(), 1u);
    try {
        // Here the colour arrives as text in a Value and not as JSON, so the message lists just
        // the two hex forms, without the [r, g, b, a] list that the layout's own message offers.
        typeOf<Color>().convert(Value(std::string("#GG0000")));
        ADD_FAILURE() << "took a colour of no hex digits";
    } catch (const ReflectError& e) {
        EXPECT_STREQ(e.what(), "expected a colour (\"#RRGGBB\" or \"#RRGGBBAA\"), got \"#GG0000\"");
    }
    Color c;
    // Two hex digits per channel, alpha last: FF, 80, 00 and 40 are 255, 128, 0 and 64. An ASSERT,
    // since c is compared next and means nothing if the parse failed.
    ASSERT_TRUE(Color::parse("#FF800040", c));
    EXPECT_EQ(c, Color::rgba8(255, 128, 0, 64));
    // As long as a valid "#RRGGBBAA", so a check of the length alone would let it through. The
    // space falls at the start of the third pair, where a number parser that skips leading blanks
    // would read " 0" as zero.
    EXPECT_FALSE(Color::parse("#FF80 040", c));
    // The digits are fine but the "#" is missing, and it is not optional.
    EXPECT_FALSE(Color::parse("FF8000", c));
}
}  // namespace

// The text table's own problems are reported in its file; each text the code shows and the table
// leaves out is one line, at the key it would have.
TEST_F(LayoutErrorsTest, TextTableProblemsAreReportedInTheTable) {
    // Must exist before the load, since it is what makes this text one that the code shows. The
    // variable is not used again; the fixture's table has no entry for the text, which gives the
    // last of the lines expected below.
    const pb::CodeText shownByCode{"测试：{}"};
    const auto lines = problems(R"({"texts": "texts/broken.json", "root": {"name": "R"}})");
    // A superset in any order is enough, because other texts that code in this program shows and
    // the table leaves out add lines of their own. For the two templates, "两{}{}" already has too
    // many places in its Chinese form, while "按{}秒" has the right one there, so it is the English
    // form that does not match.
    EXPECT_THAT(lines, ::testing::IsSupersetOf(std::vector<std::string>{
                           "texts/broken.json: /按{}秒: a template has one \"{}\", in the "
                           "Chinese and in the English form",
                           "texts/broken.json: /两{}{}: a template has one \"{}\", in the "
                           "Chinese and in the English form",
                           "texts/broken.json: /空: the English form of \"空\" is not a text",
                           "texts/broken.json: /测试：{}: no English form for \"测试：{}\", a "
                           "text the code shows"}));
    // The entries that are right do not show up.
    for (const auto& l : lines) EXPECT_EQ(l.find("/好"), std::string::npos) << l;
    // Checks the file and that a line number is given, and leaves the parser's position and
    // wording open.
    EXPECT_THAT(problems(R"({"texts": "texts/syntax.json", "root": {"name": "R"}})"),
                ::testing::Contains(::testing::StartsWith("texts/syntax.json: line ")));
}
