// The panel registry: which nodes the subtree search finds and in what order, and which panel
// wins when two claim the same type.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "shell/CoinPanel.h"
#include "shell/PanelBase.h"
#include "shell/PanelManager.h"

using namespace pb;

namespace {

// Small trees of panels are searched and registered here to pin down the order in which panels are
// found, since that order decides which one the manager keeps. The first test calls the static
// search directly; the others set up a canvas, hand the stage to the engine and then read what the
// manager collected into panelDic. Canvas and panel types must be assigned before the stage is
// set, because collection happens during that call. The engine and log are global and are reset
// before each test.
class PanelRegistry : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAllTypes();
        Engine::get().reset();
        Log::clearMemory();
    }
    void TearDown() override { Engine::get().reset(); }

    static std::vector<std::string> names(const std::vector<Node*>& nodes) {
        std::vector<std::string> out;
        for (Node* n : nodes) out.push_back(n->name);
        return out;
    }
    static int logCount(const std::string& text) {
        int k = 0;
        for (const LogEntry& e : Log::entries())
            if (e.text == text) ++k;
        return k;
    }
};

// A: B(D, E), C(F). Popping from a stack visits the children last to first.
struct SmallTree {
    // Owns the whole tree and must stay the first member, as the pointers below are initialised
    // from it in order.
    std::unique_ptr<Node> a = std::make_unique<Node>("A");
    Node* b = a->createChild("B");
    Node* c = a->createChild("C");
    Node* d = b->createChild("D");
    Node* e = b->createChild("E");
    Node* f = c->createChild("F");
};

TEST_F(PanelRegistry, SubtreeSearchOrderAndKinds) {
    SmallTree t;
    for (Node* n : {t.a.get(), t.b, t.c, t.d, t.e, t.f}) n->addComponent<PanelBase>();
    // Traced on the stack: A is popped and pushes B and C; C comes off next and pushes F; F
    // follows, then B, which pushes D and E, so E comes before D.
    EXPECT_EQ(names(PanelManager::FindAllChildren<PanelBase>(t.a.get())),
              (std::vector<std::string>{"A", "C", "F", "B", "E", "D"}));

    // Hidden nodes count, the parent itself counts, and derived kinds are found; only nodes
    // carrying the kind are listed.
    SmallTree u;
    u.b->setActive(false);
    u.b->addComponent<CoinPanel>();
    u.d->addComponent<PanelBase>();
    u.f->addComponent<CoinPanel>();
    const ComponentType* panelBase = TypeRegistry::get().find("PanelBase");
    const ComponentType* coinPanel = TypeRegistry::get().find("CoinPanel");
    // Both pointers are dereferenced below, so a type that is not registered must stop the test
    // here.
    ASSERT_TRUE(panelBase && coinPanel);
    struct Case {
        Node* from;
        const ComponentType* kind;
        std::vector<std::string> want;
    };
    // From A, the search for the base kind gives F, B and D: F and B carry the derived CoinPanel,
    // B is found although hidden, and A, C and E carry no panel. Starting at B lists B itself. A
    // start without panels and a null start both give an empty list.
    for (const Case& k : std::vector<Case>{{u.a.get(), panelBase, {"F", "B", "D"}},
                                           {u.a.get(), coinPanel, {"F", "B"}},
                                           {u.b, panelBase, {"B", "D"}},
                                           {u.e, panelBase, {}},
                                           {nullptr, panelBase, {}}})
        EXPECT_EQ(names(PanelManager::FindAllChildren(k.from, *k.kind)), k.want)
            << "from " << (k.from ? k.from->name : "nothing") << " for " << k.kind->name;
    // The template form must agree with the form that takes the kind at run time.
    EXPECT_EQ(names(PanelManager::FindAllChildren<CoinPanel>(u.a.get())),
              (std::vector<std::string>{"F", "B"}));
}

TEST_F(PanelRegistry, FirstCollectedPanelOfATypeWins) {
    auto root = std::make_unique<Node>("root");
    Node* canvas = root->createChild("Canvas");
    // Panels start hidden, so any that is visible later was shown by the test or by the manager.
    // The type is the key under which the manager files the panel.
    auto addPanel = [](Node* parent, const std::string& name, PanelType type) {
        Node* n = parent->createChild(name);
        n->setActive(false);
        n->addComponent<PanelBase>()->thisType = type;
        return n;
    };
    Node* menu = addPanel(canvas, "menu", PanelType::MainMenuPanel);
    Node* lieEarly = addPanel(canvas, "lieEarly", PanelType::LieGamePanel);
    // Carries no panel itself; it puts one a level deeper, showing that collection goes below the
    // canvas's direct children.
    Node* group = canvas->createChild("group");
    Node* lieNested = addPanel(group, "lieNested", PanelType::LieGamePanel);
    Node* lieLate = addPanel(canvas, "lieLate", PanelType::LieGamePanel);
    auto* pm = root->createChild("PanelManager")->addComponent<PanelManager>();
    pm->canvas = canvas;

    Engine::get().setStage(std::move(root));
    ASSERT_EQ(PanelManager::instance, pm);
    // Children are collected last to first: lieLate before the group's panel and lieEarly.
    ASSERT_EQ(pm->panelDic.size(), 2u);
    // Indexing the map would insert a missing key, so the size is checked before these lookups.
    EXPECT_EQ(pm->panelDic[PanelType::LieGamePanel]->node(), lieLate);
    EXPECT_EQ(pm->panelDic[PanelType::MainMenuPanel]->node(), menu);
    EXPECT_EQ(logCount("检测到未自动添加的板"), 2);

    // The losers are never shown or hidden by the manager.
    lieEarly->setActive(true);
    // Opening the menu must leave lieEarly visible, although the test has just shown it by hand:
    // the manager acts on panels in its map, and lieEarly lost its place there to lieLate.
    pm->OpenPanel(PanelType::MainMenuPanel);
    EXPECT_TRUE(menu->activeInHierarchy());
    EXPECT_TRUE(lieEarly->activeSelf());
    EXPECT_FALSE(lieNested->activeSelf());
    EXPECT_EQ(pm->nowOpenPanel, PanelType::MainMenuPanel);
    EXPECT_FALSE(pm->isFirstOpen);
}

// The manager created first becomes the instance. The second marks its own node as destroyed but
// goes on to collect from the shared canvas, so its map still holds the one menu panel. No frame
// runs before the checks, which read the second manager while its node is only marked.
TEST_F(PanelRegistry, SecondManagerRemovesItsNodeButStillCollects) {
    auto root = std::make_unique<Node>("root");
    Node* canvas = root->createChild("Canvas");
    canvas->createChild("menu")->addComponent<PanelBase>()->thisType = PanelType::MainMenuPanel;
    auto* first = root->createChild("first")->addComponent<PanelManager>();
    auto* second = root->createChild("second")->addComponent<PanelManager>();
    first->canvas = second->canvas = canvas;
    Engine::get().setStage(std::move(root));
    EXPECT_EQ(PanelManager::instance, first);
    EXPECT_FALSE(first->node()->destroyed());
    EXPECT_TRUE(second->node()->destroyed());
    EXPECT_EQ(second->panelDic.size(), 1u);
}

}  // namespace
