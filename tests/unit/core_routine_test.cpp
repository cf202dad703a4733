// Routines: where waits end, children, and ending with the node.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

using namespace pb;

namespace {

// Runs coroutines on a component and records the frame number of each step, so that tests can
// check exactly when a wait ends. The fixture builds a stage with one node carrying a Timed, and
// frames() advances the engine by a fixed time step. A routine runs to its first wait inside
// startRoutine; after that it moves on only as frames pass.
struct Timed : Component {
    std::vector<long> marks;  // frame numbers at which steps ran
    bool flag = false;

    Routine waitThenMark(float s) {
        marks.push_back(Engine::get().frameCount());
        co_await seconds(s);
        marks.push_back(Engine::get().frameCount());
    }
    Routine child() {
        co_await seconds(0.05f);
        marks.push_back(Engine::get().frameCount());
    }
    Routine instantChild() { co_return; }
    Routine parent() {
        co_await instantChild();
        marks.push_back(Engine::get().frameCount());
        co_await child();
        // The minus sign marks the parent's step, so it can be told from the child's while still
        // carrying the frame number.
        marks.push_back(-Engine::get().frameCount());
    }
    Routine waitFlag() {
        // The lambda is a local of the coroutine, so it stays alive while the routine is
        // suspended.
        auto ready = [this] { return flag; };
        co_await until(ready);
        marks.push_back(Engine::get().frameCount());
    }
    Routine deepChain(int depth) {
        if (depth > 0)
            co_await deepChain(depth - 1);
        else
            co_await nextFrame();
    }
};

class Routines : public ::testing::Test {
  protected:
    Timed* t = nullptr;
    Node* node = nullptr;
    void SetUp() override {
        // SetUp runs for each test, but the type needs registering only once per process.
        static bool registered = false;
        if (!registered) registerComponent<Timed>("RoutineTimed");
        registered = true;
        Engine::get().reset();
        auto root = std::make_unique<Node>("root");
        node = root->createChild("n");
        t = node->addComponent<Timed>();
        Engine::get().setStage(std::move(root));
    }
    void TearDown() override { Engine::get().reset(); }
    void frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) Engine::get().frame(dt);
    }
};

}  // namespace

TEST_F(Routines, AWaitEndsAtTheFirstFrameWithEnoughFrameTime) {
    struct Case {
        float wait, dt;
        int framesUntilDone;
    };
    // A wait of 0.21 at 0.1 per frame is still short after two frames (0.2) and ends on the third.
    // A zero wait costs one frame, and fifteen steps of 1/60 must count as 0.25 despite float
    // rounding.
    for (Case c : {Case{0.25f, 1 / 60.f, 15}, Case{0.2f, 0.1f, 2}, Case{0.21f, 0.1f, 3},
                   Case{0.f, 1 / 60.f, 1}, Case{1.f, 1 / 3.f, 3}}) {
        // Starts every case with a new stage and an empty marks list; t is replaced too.
        SetUp();
        Engine::get().frame(c.dt);  // the routine begins inside a frame, as from an update
        long begun = Engine::get().frameCount();
        t->startRoutine(t->waitThenMark(c.wait));
        ASSERT_EQ(t->marks.size(), 1u) << "runs to its first wait at once";
        frames(c.framesUntilDone - 1, c.dt);
        EXPECT_EQ(t->marks.size(), 1u) << c.wait << " s at " << c.dt << ": not yet";
        frames(1, c.dt);
        ASSERT_EQ(t->marks.size(), 2u) << c.wait << " s at " << c.dt;
        EXPECT_EQ(t->marks[1] - begun, c.framesUntilDone);
    }
}

TEST_F(Routines, ChildrenRunInlineAndHandBackToTheirParent) {
    Engine::get().frame(1 / 60.f);
    t->startRoutine(t->parent());
    ASSERT_EQ(t->marks.size(), 1u);  // the instant child did not cost a frame
    // Three frames of 1/60 add up to the child's 0.05 s.
    frames(3);
    ASSERT_EQ(t->marks.size(), 3u);
    EXPECT_EQ(t->marks[2], -t->marks[1]) << "the parent goes on in the frame its child ended";
    EXPECT_EQ(t->runningRoutines(), 0);
}

TEST_F(Routines, UntilIsCheckedEveryFrame) {
    t->startRoutine(t->waitFlag());
    frames(3);
    EXPECT_TRUE(t->marks.empty());
    t->flag = true;
    frames(1);
    EXPECT_EQ(t->marks.size(), 1u);
}

TEST_F(Routines, HidingTheNodeEndsItsRoutinesForGood) {
    t->startRoutine(t->waitThenMark(0.1f));
    node->setActive(false);
    EXPECT_EQ(t->runningRoutines(), 0);
    node->setActive(true);
    // Twenty frames are about 0.33 s, well past the 0.1 s wait, so a routine that had survived
    // would have left a second mark.
    frames(20);
    EXPECT_EQ(t->marks.size(), 1u);
}

TEST_F(Routines, LongChainsOfChildrenDoNotOverflowTheStack) {
    // Only the innermost of the 2001 nested routines waits; when it ends, the whole chain of
    // parents has to finish.
    t->startRoutine(t->deepChain(2000));
    frames(2);
    EXPECT_EQ(t->runningRoutines(), 0);
}
