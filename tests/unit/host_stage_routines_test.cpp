// A stage load ends the routines of the stage it replaces, but not those of nodes kept across
// the load (the reward-prompt manager starts its loop on the notice stage and keeps it).
#include <gtest/gtest.h>

#include <memory>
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

}  // namespace
