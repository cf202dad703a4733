// The host bridge across stage loads: the callback receiver survives and stays the only one, the
// bridge of the new stage takes over, and a success report grants one reward.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "host/Constant.h"
#include "host/RewardNode.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"

using namespace pb;

namespace {

struct RecordingHost : HostActivity {
    std::vector<std::string> calls;
    Value call(const std::string& method, const std::vector<Value>&,
               std::optional<TypeInfo::Kind>) override {
        calls.push_back(method);
        return {};
    }
};

class HostBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAllTypes();
        Engine::get().reset();
        Log::clearMemory();
    }
    // The activity is a plain pointer to a host local to a test body, so it must not stay set for
    // the next test.
    void TearDown() override {
        Engine::get().reset();
        Platform::setActivity(nullptr);
        Platform::setRunning(RunningPlatform::Desktop);
    }

    // Member order matters: root is initialised first because the other two initialisers create
    // children under it. Moving root into the engine transfers ownership without moving the nodes,
    // so receiver and bridge still point to the same components.
    struct Stage {
        std::unique_ptr<Node> root = std::make_unique<Node>("root");
        RewardNode* receiver = root->createChild("RewardNode")->addComponent<RewardNode>();
        Constant* bridge = root->createChild("Constant")->addComponent<Constant>();
    };
    // Skips nodes already marked as destroyed, since a marked node can stay in the tree until the
    // frame ends.
    static int countNamed(Node* root, const std::string& name) {
        int k = 0;
        root->visit([&](Node& n) { k += n.name == name && !n.destroyed(); });
        return k;
    }
};

TEST_F(HostBridge, ReceiverSurvivesAndStaysSingle) {
    Stage first;
    RewardNode* survivor = first.receiver;
    Engine::get().setStage(std::move(first.root), "first");
    EXPECT_EQ(Constant::instance, first.bridge);

    Stage second;
    Constant* secondBridge = second.bridge;
    Engine::get().setStage(std::move(second.root), "second");
    Engine::get().frame(1.f / 60);  // the duplicate receiver leaves at the end of the frame
    EXPECT_EQ(Constant::instance, secondBridge);
    EXPECT_EQ(countNamed(Engine::get().stage(), "RewardNode"), 1);
    // The first receiver now hangs under the second stage's root; it was carried over, not
    // recreated.
    EXPECT_EQ(survivor->node()->root(), Engine::get().stage());

    int rewards = 0;
    RecordingHost host;
    Platform::setRunning(RunningPlatform::Android);
    Platform::setActivity(&host);
    // Test mode must be off, as well as the platform being Android, for the request to reach the
    // host.
    secondBridge->isTest = false;
    secondBridge->openVideo([&] { ++rewards; });
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"openVideo"});
    // The report enters through the receiver from the first stage, yet it runs the handler
    // registered on the second stage's bridge.
    survivor->RewardSuccess();
    EXPECT_EQ(rewards, 1);
}

TEST_F(HostBridge, LaterBridgeDoesNotReplaceLiveOne) {
    Stage s;
    Constant* extra = s.root->createChild("Constant2")->addComponent<Constant>();
    Constant* first = s.bridge;
    Engine::get().setStage(std::move(s.root));
    EXPECT_EQ(Constant::instance, first);
    int starts = 0;
    for (const LogEntry& e : Log::entries()) starts += e.text == "Constant Start";
    // Both components log their start, so the one that did not become the instance still runs.
    EXPECT_EQ(starts, 2);
    EXPECT_NE(Constant::instance, extra);
}

TEST_F(HostBridge, HandlerThatAsksForTheNextVideoRunsOnce) {
    Stage s;
    Constant* bridge = s.bridge;
    Engine::get().setStage(std::move(s.root));
    // In test mode the handler runs inside openVideo; asking again from inside must not disturb
    // the list being run.
    int outer = 0, inner = 0;
    bridge->openVideo([&] {
        ++outer;
        // The condition limits the nesting to one level, even if the outer handler were run again.
        if (outer == 1) bridge->openVideo([&] { ++inner; });
    });
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
    ASSERT_EQ(bridge->rewardEvent.size(), 1u);
}

// Each guard holds on its own: test mode keeps the host out even on Android with an activity,
// and so does any platform but Android with test mode off.
TEST_F(HostBridge, EitherGuardKeepsTheHostOut) {
    struct Case {
        bool isTest;
        RunningPlatform platform;
        bool hostCalled;
    };
    for (const Case& k : std::vector<Case>{{true, RunningPlatform::Android, false},
                                           {false, RunningPlatform::Desktop, false},
                                           {true, RunningPlatform::Desktop, false},
                                           {false, RunningPlatform::Android, true}}) {
        // The rounds share one SetUp, so each has to discard the previous round's stage itself.
        Engine::get().reset();
        Stage s;
        Constant* bridge = s.bridge;
        Engine::get().setStage(std::move(s.root));
        RecordingHost host;
        Platform::setRunning(k.platform);
        Platform::setActivity(&host);
        bridge->isTest = k.isTest;
        // Cleared after the stage is set, so that start messages do not count towards the two
        // entries expected below.
        Log::clearMemory();

        int rewards = 0;
        bridge->changeState(1);
        bridge->openVideo([&] { ++rewards; });
        const std::string what = std::string(k.isTest ? "test mode" : "live") + " on " +
                                 (k.platform == RunningPlatform::Android ? "Android" : "desktop");
        const std::vector<std::string> wantCalls =
            k.hostCalled ? std::vector<std::string>{"changeState", "openVideo"}
                         : std::vector<std::string>{};
        EXPECT_EQ(host.calls, wantCalls) << what;
        // Without the host the reward is granted before openVideo returns.
        EXPECT_EQ(rewards, k.hostCalled ? 0 : 1) << what;
        // Both calls are logged whether or not the host is reached. The size is asserted first
        // because the next lines index the entries.
        ASSERT_EQ(Log::entries().size(), 2u) << what;
        EXPECT_EQ(Log::entries()[0].text, "changeState1") << what;
        EXPECT_EQ(Log::entries()[1].text, "openVideo") << what;
        // The host dies at the end of this round, so the pointer to it is cleared first.
        Platform::setActivity(nullptr);
    }
}

// A missing activity on Android is reported as a warning naming the method, and it is the last
// entry logged for the call.
TEST_F(HostBridge, AndroidWithoutActivityWarnsInsteadOfCalling) {
    Stage s;
    Constant* bridge = s.bridge;
    Engine::get().setStage(std::move(s.root));
    bridge->isTest = false;
    Platform::setRunning(RunningPlatform::Android);
    Platform::setActivity(nullptr);
    bridge->changeState(5);
    ASSERT_FALSE(Log::entries().empty());
    EXPECT_EQ(Log::entries().back().level, LogLevel::Warning);
    EXPECT_EQ(Log::entries().back().text, "没有宿主活动：changeState");
}

}  // namespace
