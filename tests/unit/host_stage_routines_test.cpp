// A stage load ends the routines of the stage it replaces, but not those of nodes kept across
// the load (the reward-prompt manager starts its loop on the notice stage and keeps it).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

using namespace pb;

namespace {

struct Looper : Component {
    int steps = 0;
    Routine loop() {
        for (;;) {
            co_await seconds(0.1f);
            ++steps;
        }
    }
};

struct StageWithLoopers {
    std::unique_ptr<Node> root = std::make_unique<Node>("root");
    Looper* kept = root->createChild("kept")->createChild("deep")->addComponent<Looper>();
    Looper* dropped = root->createChild("dropped")->addComponent<Looper>();
};

TEST(StageLoadRoutines, KeptNodesKeepTheirRoutines) {
    static bool registered = false;
    if (!registered) registerComponent<Looper>("StageLooper");
    registered = true;
    Engine& e = Engine::get();
    e.reset();
    StageWithLoopers first;
    Looper* kept = first.kept;
    Looper* dropped = first.dropped;
    e.setStage(std::move(first.root), "first");
    kept->startRoutine(kept->loop());
    dropped->startRoutine(dropped->loop());
    e.keepAcrossStages(kept->node());  // a node below the top: its whole top-level subtree stays
    for (int i = 0; i < 9; ++i) e.frame(1 / 60.f);
    EXPECT_EQ(kept->steps, 1);
    EXPECT_EQ(dropped->steps, 1);

    e.setStage(std::make_unique<Node>("second"), "second");
    EXPECT_EQ(kept->runningRoutines(), 1);
    for (int i = 0; i < 6; ++i) e.frame(1 / 60.f);
    EXPECT_EQ(kept->steps, 2) << "the kept loop goes on on the next stage";
    EXPECT_EQ(kept->node()->root(), e.stage());
    e.reset();
}

struct HeldPair {
    Node* first = nullptr;
    Node* second = nullptr;
};

// A survivor's fields of every kind that can lead into a stage.
struct Holder : Component {
    Node* node = nullptr;
    Looper* looper = nullptr;
    HeldPair pair;
    std::vector<Node*> nodes;
    std::map<std::string, Component*> byName;
};

TEST(StageLoadReferences, KeptNodesForgetWhatGoesWithTheOldStage) {
    static bool registered = false;
    if (!registered) {
        registerComponent<Looper>("StageLooper");
        PB_STRUCT(HeldPair).PB_MEMBERS(first, second);
        PB_COMPONENT(Holder).PB_FIELDS(node, looper, pair, nodes, byName);
    }
    registered = true;
    Engine& e = Engine::get();
    e.reset();
    auto root = std::make_unique<Node>("root");
    Node* keptTop = root->createChild("kept");
    Holder* h = keptTop->addComponent<Holder>();
    Node* own = keptTop->createChild("own");
    Node* doomed = root->createChild("doomed");
    Node* doomedChild = doomed->createChild("child");
    Looper* doomedLooper = doomedChild->addComponent<Looper>();
    Looper* ownLooper = own->addComponent<Looper>();
    h->node = doomedChild;
    h->looper = doomedLooper;
    h->pair = {doomed, own};
    h->nodes = {own, doomedChild, nullptr, doomed};
    h->byName = {{"gone", doomedLooper}, {"kept", ownLooper}};
    e.setStage(std::move(root), "first");
    e.keepAcrossStages(keptTop);

    auto next = std::make_unique<Node>("second");
    Node* fresh = next->createChild("fresh");
    e.setStage(std::move(next), "second");
    EXPECT_EQ(h->node, nullptr);
    EXPECT_EQ(h->looper, nullptr);
    EXPECT_EQ(h->pair.first, nullptr);
    EXPECT_EQ(h->pair.second, own) << "what lives on with the survivor stays";
    EXPECT_EQ(h->nodes, (std::vector<Node*>{own, nullptr, nullptr, nullptr}));
    EXPECT_EQ(h->byName["gone"], nullptr);
    EXPECT_EQ(h->byName["kept"], ownLooper);

    // A reference into the new stage goes when that stage is replaced in turn.
    h->node = fresh;
    e.setStage(std::make_unique<Node>("third"), "third");
    EXPECT_EQ(h->node, nullptr);
    e.reset();
}

}  // namespace
