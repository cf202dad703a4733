// Building a stage from the layout fixtures: tree and rects, every kind of field, prefabs with
// overrides and scoped ids, forward references, and bindings that really call their operation.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/anim/ClipAnimation.h"
#include "platform/layout/Layout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "tests/unit/layout_fixture.h"

using namespace pb;
using pbtest::LayoutTestOther;
using pbtest::LayoutTestThing;
using pbtest::Mood;

namespace {

// Loads layout fixtures into node trees and checks nodes, fields, references, prefab copies and
// bindings on the result. SetUp loads the stage called good and looks up the canvas and the Thing
// node, so its tests begin with a tree that is built but not yet live. stage owns the nodes, and
// the raw pointers beside it look into that tree. The widget test at the end builds its own stage
// from JSON text instead.
class LayoutBuild : public pbtest::LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        stage = Layout::loadStage("good");
        ASSERT_TRUE(stage);
        canvas = stage->find("Canvas");
        // ASSERT leaves SetUp at the first missing piece, so the lookups after it do not go
        // through a null pointer.
        ASSERT_TRUE(canvas);
        thingNode = canvas->find("Thing");
        ASSERT_TRUE(thingNode);
        thing = thingNode->getComponent<LayoutTestThing>();
        ASSERT_TRUE(thing);
    }
    std::unique_ptr<Node> stage;
    Node* canvas = nullptr;
    Node* thingNode = nullptr;
    LayoutTestThing* thing = nullptr;
};

// Compares with a tolerance, since == on glm vectors is exact and computed positions may carry
// rounding.
void expectVec(glm::vec2 got, glm::vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
}

TEST_F(LayoutBuild, TreeRectsAndTransforms) {
    EXPECT_EQ(stage->name, "Stage");
    // Count and order matter beyond this test, because others reach the two cards by index: 1 is
    // CardA and 2 is Card.
    ASSERT_EQ(canvas->childCount(), 7);
    const char* names[] = {"Thing", "CardA", "Card", "Nested", "Nameless", "Later", "Other"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(canvas->child(i)->name, names[i]) << i;

    expectVec(thingNode->anchorMin, {0, 1});
    expectVec(thingNode->anchorMax, {0, 1});
    expectVec(thingNode->pivot, {0, 1});
    expectVec(thingNode->sizeDelta, {200, 80});
    expectVec(thingNode->anchoredPosition(), {40, -60});
    // Top-left anchor of a 1080 x 1920 parent, seen from its centre pivot.
    EXPECT_NEAR(thingNode->localPosition().x, -540 + 40, 1e-3f);
    // y points up: the top edge is 1920 / 2 = 960 above the centre, and the offset of -60 brings
    // it to 900. In x the left edge is at -540, and 40 more gives -500.
    EXPECT_NEAR(thingNode->localPosition().y, 960 - 60, 1e-3f);
    EXPECT_FLOAT_EQ(thingNode->localPosition().z, -2);
    EXPECT_NEAR(thingNode->localEuler().z, 15, 1e-3f);
    EXPECT_EQ(thingNode->localScale(), glm::vec3(1.5f));

    Node* nameless = canvas->find("Nameless");  // a prefab root without a name takes the file's
    ASSERT_TRUE(nameless);
    expectVec(nameless->rectSize(), {1080, 1920});
    expectVec(nameless->anchoredPosition(), {0, 0});
}

TEST_F(LayoutBuild, NothingRunsUntilTheStageGoesLive) {
    EXPECT_EQ(thing->awakes, 0);
    Node* cardB = canvas->child(2);
    EXPECT_FALSE(cardB->activeSelf());
    auto* hiddenThing = cardB->getComponent<LayoutTestThing>();
    // The engine takes over the nodes here, so stage must not be used afterwards, while thing and
    // hiddenThing still point at the same components. Going live wakes the active one, and the one
    // on the inactive card stays at 0.
    Engine::get().setStage(std::move(stage));
    EXPECT_EQ(thing->awakes, 1);
    EXPECT_EQ(hiddenThing->awakes, 0);
}

TEST_F(LayoutBuild, PlainFields) {
    EXPECT_TRUE(thing->flag);
    EXPECT_EQ(thing->count, 7);
    EXPECT_FLOAT_EQ(thing->speed, 2.5f);
    EXPECT_EQ(thing->label, "你好");
    EXPECT_EQ(thing->mood, Mood::Angry);
    EXPECT_EQ(thing->offset, glm::vec2(1, 2));
    EXPECT_EQ(thing->spin, glm::vec3(3, 4, 5));
    EXPECT_EQ(thing->tint, Color::rgba8(255, 0, 0, 128));
    EXPECT_EQ(thing->level_, 4);  // through a property setter
    EXPECT_EQ(thing->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(thing->table, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(thing->byMood, (std::map<Mood, float>{{Mood::Calm, 0.5f}, {Mood::Odd, 1.5f}}));

    // Loosely typed values keep the shape they are written in.
    EXPECT_TRUE(thing->anything.is<Color>());
    EXPECT_EQ(thing->anything.describe(), "(255 128 0 255)");
    struct Want {
        std::size_t alternative;
        const char* shown;
    };
    // Each entry pairs a Value alternative with the text describe() should give. The samples
    // supply just the type index, so their own contents do not matter: an empty glm::vec2 stands
    // for the (1, 2) in the file.
    const Want want[] = {{Value(1).index(), "1"},
                         {Value(0.5f).index(), "0.5"},
                         {Value(glm::vec2()).index(), "(1, 2)"},
                         {Value(glm::vec3()).index(), "(1, 2, 3)"},
                         {Value("").index(), "\"pictures/dot\""},
                         {Value(false).index(), "true"}};
    // The size is asserted first because the loop indexes keys by the length of want.
    ASSERT_EQ(thing->keys.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(thing->keys[i].index(), want[i].alternative) << i;
        EXPECT_EQ(thing->keys[i].describe(), want[i].shown) << i;
    }

    auto* img = canvas->find("Later")->getComponent<Image>();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->color, Color::rgba8(0, 0, 255, 255));
    EXPECT_EQ(img->fillMethod, FillMethod::Radial);  // given by number
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->path(), "pictures/dot");
    EXPECT_FLOAT_EQ(canvas->getComponent<Canvas>()->referenceSize.x, 1080);
}

TEST_F(LayoutBuild, ReferencesAndAssets) {
    Node* later = canvas->find("Later");
    EXPECT_EQ(thing->target, later);                        // written before Later exists
    EXPECT_EQ(thing->image, later->getComponent<Image>());  // a node id where an Image is wanted
    EXPECT_EQ(thing->peer, canvas->child(2)->getComponent<LayoutTestThing>());  // #b.card
    ASSERT_EQ(thing->nodes.size(), 4u);
    EXPECT_EQ(thing->nodes[0], later);
    EXPECT_EQ(thing->nodes[1], thingNode);
    EXPECT_EQ(thing->nodes[2], canvas->find("Nested"));
    // find takes a path with slashes, which reaches the icon of the card inside Nested.
    EXPECT_EQ(thing->nodes[3], canvas->find("Nested/Card/Icon"));
    ASSERT_EQ(thing->route.size(), 1u);
    EXPECT_EQ(thing->route[0].at, glm::vec2(10, 20));
    EXPECT_FLOAT_EQ(thing->route[0].wait, 0.5f);
    EXPECT_EQ(thing->route[0].marker, later);
    ASSERT_TRUE(thing->picture);
    EXPECT_EQ(thing->picture->path(), "pictures/dot");
    EXPECT_FLOAT_EQ(thing->picture->width, 16);
    ASSERT_TRUE(thing->clip);
    EXPECT_EQ(thing->clip->path(), "sounds/beep");
}

TEST_F(LayoutBuild, PrefabsOverridesAndScopedIds) {
    // a and b are two copies of one prefab. The overrides on one must not leak into the other,
    // which is why the checks below come in pairs.
    Node* a = canvas->child(1);
    Node* b = canvas->child(2);
    auto* cardA = a->getComponent<LayoutTestThing>();
    auto* cardB = b->getComponent<LayoutTestThing>();
    ASSERT_TRUE(cardA && cardB);
    EXPECT_NE(cardA, cardB);

    EXPECT_EQ(cardA->count, 11);  // overridden
    EXPECT_EQ(cardB->count, 1);
    EXPECT_FALSE(a->find("Icon")->activeSelf());
    EXPECT_TRUE(b->find("Icon")->activeSelf());
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());

    // The include places the prefab; the prefab keeps its own size.
    expectVec(a->sizeDelta, {300, 400});
    expectVec(a->anchoredPosition(), {0, 100});
    expectVec(b->anchoredPosition(), {0, 0});

    // Inside each copy, #icon and #card find that copy's own.
    EXPECT_EQ(cardA->target, a->find("Icon"));
    EXPECT_EQ(cardB->target, b->find("Icon"));
    EXPECT_EQ(cardA->peer, cardA);
    EXPECT_EQ(cardB->peer, cardB);

    // Nested prefabs: an override from the including prefab, a qualified id from a sibling.
    Node* nested = canvas->find("Nested");
    auto* inner = nested->find("Card")->getComponent<LayoutTestThing>();
    EXPECT_EQ(inner->label, "deep");
    EXPECT_EQ(nested->find("Probe")->getComponent<LayoutTestThing>()->peer, inner);

    ASSERT_EQ(cardA->onHit.size(), 1u);
    // Running cardA's handler must raise its own count alone; a binding resolved to the other copy
    // would show up in cardB->hits.
    cardA->onHit[0]();
    EXPECT_EQ(cardA->hits, 1);
    EXPECT_EQ(cardB->hits, 0);
}

TEST_F(LayoutBuild, BindingsCallTheirOperations) {
    ASSERT_EQ(thing->onHit.size(), 4u);
    // The four handlers leave separate traces: a hit, an amount added, an enum argument and a node
    // argument. A failed check below therefore points at one binding.
    for (auto& h : thing->onHit) h();
    EXPECT_EQ(thing->hits, 1);
    EXPECT_EQ(thing->added, 5);
    EXPECT_EQ(thing->lastMood, Mood::Odd);  // the enumeration value named 测试
    EXPECT_EQ(thing->aimed, canvas->find("Later"));

    // A value-passing handler passes its value on unless the binding fixes one.
    ASSERT_EQ(thing->onFlip.size(), 3u);
    thing->onFlip[0](false);
    EXPECT_FALSE(thing->lastFlip);
    thing->onFlip[1](true);  // a parameterless operation ignores it
    EXPECT_EQ(thing->hits, 2);
    // Called with true, yet lastFlip ends up false because the binding fixes its own argument.
    thing->onFlip[2](true);
    EXPECT_FALSE(thing->lastFlip);
    // Two and not three, because the middle handler raised hits instead.
    EXPECT_EQ(thing->flips, 2);

    // Bound on a node: the component there that has the operation.
    ASSERT_TRUE(thing->single);
    thing->single();
    EXPECT_EQ(canvas->find("Other")->getComponent<LayoutTestOther>()->pings, 1);
}

TEST_F(LayoutBuild, LoadFileNamesFixtureFilesRelativeToTheLayoutFolder) {
    // Takes a path with folder and extension, where loadStage in SetUp takes the bare stage name.
    // The same count of 7 shows that both routes build the same content.
    auto again = Layout::loadFile(std::string(PRANKBOX_TEST_FIXTURES) + "/layout/stages/good.json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->find("Canvas/Thing")->getComponent<LayoutTestThing>()->count, 7);
}

// The runtime's own widgets and clip structs, as the real stages use them.
using LayoutWidgets = pbtest::LayoutTest;

TEST_F(LayoutWidgets, WidgetHandlersAndClipEventsReachTheirOperations) {
    // References here cross branches and point forward: the Toggle names #mark before that child
    // is written, and the handlers reach #t, which sits on a sibling node.
    auto stage = Layout::loadText(R"({"root": {"name": "R", "children": [
        {"name": "Target", "id": "t", "components": [{"type": "LayoutTestThing"}]},
        {"name": "Switch", "components": [{"type": "Toggle", "checkmark": "#mark",
            "onValueChanged": [{"target": "#t", "op": "Flip"}]}],
         "children": [{"name": "Mark", "id": "mark"}]},
        {"name": "Go", "components": [{"type": "Button",
            "onClick": [{"target": "#t", "op": "Add", "arg": 2}]}]},
        {"name": "Anim", "components": [{"type": "ClipAnimation", "clips": [
            {"name": "pulse", "length": 0.5, "tracks": [{"node": "#mark", "property": "scale",
                "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": [2, 2, 1]}]}],
             "onEnd": [{"target": "#t", "op": "Hit"}]}]}]}]}})",
                                  "stages/widgets.json");
    auto* t = stage->find("Target")->getComponent<LayoutTestThing>();
    auto* toggle = stage->find("Switch")->getComponent<Toggle>();
    EXPECT_EQ(toggle->checkmark, stage->find("Switch/Mark"));

    // Changing the state fires onValueChanged. Its binding gives no arg, so Flip receives the new
    // state, true.
    toggle->setIsOn(true);
    EXPECT_EQ(t->flips, 1);
    EXPECT_TRUE(t->lastFlip);
    // click() runs the handlers without any pointer input, and the arg of 2 in the binding is what
    // Add receives.
    stage->find("Go")->getComponent<Button>()->click();
    EXPECT_EQ(t->added, 2);

    auto* anim = stage->find("Anim")->getComponent<ClipAnimation>();
    const AnimClip* pulse = anim->clip("pulse");
    ASSERT_TRUE(pulse);
    ASSERT_EQ(pulse->tracks.size(), 1u);
    EXPECT_EQ(pulse->tracks[0].node, stage->find("Switch/Mark"));
    // The JSON array [2, 2, 1] has become a three-part value, although the key before it is
    // written as a single number.
    EXPECT_EQ(pulse->tracks[0].keys[1].value.describe(), "(2, 2, 1)");
    ASSERT_EQ(pulse->onEnd.size(), 1u);
    // The event is called by hand, so this checks that the binding reaches Hit, not that playing
    // the clip gets to its end.
    pulse->onEnd[0]();
    EXPECT_EQ(t->hits, 1);
}

}  // namespace

// A prefab is parsed once and reused by later loads only while its file stays as it was: an
// edited prefab is read anew, and one broken since is reported, not replaced by the old one.
class LayoutPrefabFiles : public pbtest::LayoutTest {};

TEST_F(LayoutPrefabFiles, PrefabsChangedOnDiskAreReadAgain) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("prankbox-layout-prefabs-" + std::to_string(::getpid()));
    fs::create_directories(dir / "stages");
    fs::create_directories(dir / "panels");
    std::ofstream(dir / "stages" / "s.json")
        << R"({"root": {"name": "s", "children": [{"prefab": "panels/P.json"}]}})";
    auto writePrefab = [&](const std::string& body, int secondsLater) {
        std::ofstream(dir / "panels" / "P.json", std::ios::trunc) << body;
        // Edits within one tick of the clock still count as a change.
        fs::last_write_time(dir / "panels" / "P.json",
                            fs::file_time_type::clock::now() + std::chrono::seconds(secondsLater));
    };
    auto count = [](const std::unique_ptr<pb::Node>& root) {
        return root->child(0)->getComponent<pbtest::LayoutTestThing>()->count;
    };
    pb::Resources::setRoots(dir.string(), "");
    writePrefab(R"({"name": "P", "components": [{"type": "LayoutTestThing", "count": 1}]})", 1);
    EXPECT_EQ(count(pb::Layout::loadStage("s")), 1);
    EXPECT_EQ(count(pb::Layout::loadStage("s")), 1);
    writePrefab(R"({"name": "P", "components": [{"type": "LayoutTestThing", "count": 22}]})", 2);
    EXPECT_EQ(count(pb::Layout::loadStage("s")), 22);
    writePrefab(R"({"name": "P", "components": [{"type": "LayoutTestThing", "count": )", 3);
    EXPECT_THROW(pb::Layout::loadStage("s"), pb::LayoutErrors);
    fs::remove_all(dir);
}

// Includes of one prefab each see their own overrides only, in every load: what one include
// wrote (a replaced, added or appended value, the same place written twice) is gone for the
// next include and for the next load of the stage.
TEST_F(LayoutPrefabFiles, EachIncludeSeesOnlyItsOwnOverrides) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("prankbox-layout-includes-" + std::to_string(::getpid()));
    fs::create_directories(dir / "stages");
    fs::create_directories(dir / "panels");
    std::ofstream(dir / "panels" / "P.json") << R"({"name": "P", "rect": {"size": [10, 20]},
        "components": [{"type": "LayoutTestThing", "count": 1}],
        "children": [{"name": "A"}, {"name": "B", "children": [{"name": "C"}]}]})";
    std::ofstream(dir / "stages" / "s.json") << R"({"root": {"name": "s", "children": [
        {"prefab": "panels/P.json", "name": "One", "rect": {"pos": [5, 6]}, "active": false,
         "overrides": {"/components/0/count": 2, "/components/0/label": "one",
                       "/children/-": {"name": "Extra"}, "/children/0/name": "A1",
                       "/children/1/children/0": {"name": "D"}}},
        {"prefab": "panels/P.json",
         "overrides": {"/children/1": {"name": "B1", "children": [{"name": "C"}]},
                       "/children/1/name": "B2", "/children/1/children/-": {"name": "E"}}},
        {"prefab": "panels/P.json", "rect": "fill"}]}})";
    pb::Resources::setRoots(dir.string(), "");
    // Each child as "name(label,count,active,size x):grandchildren".
    auto describe = [](const std::unique_ptr<pb::Node>& root) {
        std::vector<std::string> out;
        for (int i = 0; i < root->childCount(); ++i) {
            pb::Node* n = root->child(i);
            auto* t = n->getComponent<pbtest::LayoutTestThing>();
            std::string s = n->name + "(" + t->label + "," + std::to_string(t->count) + "," +
                            (n->activeSelf() ? "on" : "off") + "," +
                            std::to_string(int(n->sizeDelta.x)) + "):";
            n->visit([&](pb::Node& c) {
                if (&c != n) s += c.name + " ";
            });
            out.push_back(s);
        }
        return out;
    };
    const std::vector<std::string> want = {"One(one,2,off,10):A1 B D Extra ",
                                           "P(,1,on,10):A B2 C E ", "P(,1,on,0):A B C "};
    EXPECT_EQ(describe(pb::Layout::loadStage("s")), want);
    EXPECT_EQ(describe(pb::Layout::loadStage("s")), want);
    fs::remove_all(dir);
}

// Parsing a stage's prefabs ahead, on another thread, changes nothing a load gives: the tree,
// every include's own overrides, and a broken prefab's report, whether the load comes while the
// parsing runs or after it.
TEST_F(LayoutPrefabFiles, PrefabsParsedAheadBuildTheSameStage) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("prankbox-layout-ahead-" + std::to_string(::getpid()));
    fs::create_directories(dir / "stages");
    fs::create_directories(dir / "panels");
    pb::Resources::setRoots(dir.string(), "");
    auto names = [](const std::unique_ptr<pb::Node>& root) {
        std::string s;
        root->visit([&](pb::Node& n) {
            auto* t = n.getComponent<pbtest::LayoutTestThing>();
            s += n.name + (t ? "=" + std::to_string(t->count) : "") + " ";
        });
        return s;
    };
    auto problems = [](const std::string& stage) {
        try {
            pb::Layout::loadStage(stage);
        } catch (const pb::LayoutErrors& e) {
            return e.lines;
        }
        return std::vector<std::string>{};
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Files written anew each round: nothing of the last round is reused.
        std::ofstream(dir / "panels" / "Inner.json", std::ios::trunc)
            << R"({"name": "Inner", "components": [{"type": "LayoutTestThing", "count": 3}]})";
        std::ofstream(dir / "panels" / "Outer.json", std::ios::trunc)
            << R"({"name": "Outer", "children": [{"prefab": "panels/Inner.json"},
                  {"prefab": "./panels/../panels/Inner.json",
                   "overrides": {"/components/0/count": 4}}]})";
        std::ofstream(dir / "panels" / "Broken.json", std::ios::trunc) << R"({"name": )";
        std::ofstream(dir / "stages" / "s.json", std::ios::trunc)
            << R"({"root": {"name": "s", "children": [{"prefab": "panels/Outer.json"},
                  {"prefab": "panels/Inner.json", "name": "Again"}]}})";
        std::ofstream(dir / "stages" / "b.json", std::ios::trunc)
            << R"({"root": {"name": "b", "children": [{"prefab": "panels/Outer.json"},
                  {"prefab": "panels/Broken.json"}, {"prefab": "panels/Missing.json"}]}})";
        for (const fs::path& f : fs::recursive_directory_iterator(dir))
            if (f.extension() == ".json")
                fs::last_write_time(
                    f, fs::file_time_type::clock::now() + std::chrono::seconds(round + 1));
        const std::string want = "s Outer Inner=3 Inner=4 Again=3 ";
        if (round == 0) {
            pb::Layout::prefetchStage("s");
            EXPECT_EQ(names(pb::Layout::loadStage("s")), want);  // while it runs
        } else {
            EXPECT_EQ(names(pb::Layout::loadStage("s")), want);  // without
        }
        const std::vector<std::string> broken = problems("b");
        ASSERT_EQ(broken.size(), 2u);
        pb::Layout::prefetchStage("b");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(problems("b"), broken);  // after it ran
    }
    fs::remove_all(dir);
}

namespace {

// What a tree holds, as text: its nodes in order with their rects and transforms, and each
// component's fields as the registry reads them.
void dumpTree(const Node& n, std::string& out, int depth = 0) {
    auto v2 = [](glm::vec2 v) { return fmt::format("({:g},{:g})", v.x, v.y); };
    auto v3 = [](glm::vec3 v) { return fmt::format("({:g},{:g},{:g})", v.x, v.y, v.z); };
    out += fmt::format("{:{}}{} {} {} {} {} {} {} {} {}\n", "", depth * 2, n.name, n.activeSelf(),
                       v2(n.anchorMin), v2(n.anchorMax), v2(n.pivot), v2(n.sizeDelta),
                       v3(n.localPosition()), v3(n.localEuler()), v3(n.localScale()));
    for (const auto& c : n.components()) {
        out += fmt::format("{:{}}  [{}]", "", depth * 2, c->typeName());
        for (const ComponentType* t = c->componentType(); t; t = t->base)
            for (const FieldInfo& f : t->fields) {
                Ref r = f.on(c.get());
                std::string v;
                try {
                    v = r.get().describe();
                } catch (const std::exception&) {
                    v = fmt::format("{} entries", r.count());
                }
                out += " " + f.name + "=" + v;
            }
        out += "\n";
    }
    for (int i = 0; i < n.childCount(); ++i) dumpTree(*n.child(i), out, depth + 1);
}

std::string dumpTree(const Node& n) {
    std::string out;
    dumpTree(n, out);
    return out;
}

std::vector<std::string> loadProblems(const std::string& stage) {
    try {
        Layout::loadStage(stage);
    } catch (const LayoutErrors& e) {
        return e.lines;
    }
    return {};
}

using LayoutBuiltAhead = pbtest::LayoutTest;

// The window builds its first stage's nodes while it opens and the load finishes them: the same
// tree as a load all at once, the same problems, and never a build of another stage.
TEST_F(LayoutBuiltAhead, IsTheStageALoadAtOnceGives) {
    const std::string atOnce = dumpTree(*Layout::loadStage("good"));
    Layout::buildAhead("good");
    auto ahead = Layout::loadStage("good");
    ASSERT_TRUE(ahead);
    EXPECT_EQ(dumpTree(*ahead), atOnce);
    EXPECT_EQ(ahead->find("Canvas/Thing")->getComponent<LayoutTestThing>()->awakes, 0);

    Layout::buildAhead("missing");
    EXPECT_EQ(loadProblems("missing"),
              std::vector<std::string>{"stages/missing.json: cannot read the file"});

    // Built ahead for another stage, or dropped: the load builds its own.
    Layout::buildAhead("missing");
    EXPECT_EQ(dumpTree(*Layout::loadStage("good")), atOnce);
    Layout::buildAhead("good");
    Layout::dropBuiltAhead();
    EXPECT_EQ(dumpTree(*Layout::loadStage("good")), atOnce);
}

TEST_F(LayoutBuiltAhead, ReportsWhatALoadAtOnceReports) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("prankbox-ahead-test-" + std::to_string(::getpid()));
    fs::create_directories(dir / "stages");
    std::ofstream(dir / "stages/bad.json") << R"({"root": {"name": "R", "components": [
        {"type": "LayoutTestThing", "count": "many", "target": "#nowhere", "isOn": 1},
        {"type": "Nope"}]}})";
    pb::Resources::setRoots(dir.string(), "");
    const auto atOnce = loadProblems("bad");
    EXPECT_EQ(atOnce.size(), 4u);  // from the build and from the finish alike
    Layout::buildAhead("bad");
    EXPECT_EQ(loadProblems("bad"), atOnce);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
