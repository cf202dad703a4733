// The node lifecycle and the frame: when awake, onEnable, start, update and onDisable run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SingleInstance.h"

using namespace pb;

namespace {

// The shared log of the fixture tests: Recorder hooks append to it in call order, and tests clear
// it between steps so that each comparison covers one step only.
std::vector<std::string> gEvents;

// Each hook logs the tag joined to its own name, so the tag has to be set before the node goes on
// stage, where awake first runs.
struct Recorder : Component {
    std::string tag;
    void awake() override { gEvents.push_back(tag + ".awake"); }
    void onEnable() override { gEvents.push_back(tag + ".enable"); }
    void start() override { gEvents.push_back(tag + ".start"); }
    void update(float) override { gEvents.push_back(tag + ".update"); }
    void onDisable() override { gEvents.push_back(tag + ".disable"); }
};

// Shows a sibling inside its awake and reads what that sibling's awake made.
struct Shower : Component {
    // Must be set before the stage is, since awake uses it without a null check.
    Node* target = nullptr;
    bool sawAwoken = false;
    void awake() override;
};

struct Maker : Component {
    bool made = false;
    void awake() override { made = true; }
};

// Defined after Maker because reading made needs the complete type. The read finds true only if
// setActive has run Maker::awake before returning.
void Shower::awake() {
    target->setActive(true);
    sawAwoken = target->getComponent<Maker>()->made;
}

// Setting the tag after addComponent is early enough because the tests call this while the tree is
// still off stage, so no hook has run yet.
Recorder* addRecorder(Node* n, const std::string& tag) {
    auto* r = n->addComponent<Recorder>();
    r->tag = tag;
    return r;
}

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        // SetUp runs before each test, but the component types are registered once per process,
        // hence the static flag.
        static bool registered = false;
        if (!registered) {
            registerComponent<Recorder>("LifecycleRecorder");
            registerComponent<Shower>("LifecycleShower");
            registerComponent<Maker>("LifecycleMaker");
            registered = true;
        }
        // The reset comes before the clear, so that whatever hooks log while an earlier stage is
        // let go is wiped as well.
        Engine::get().reset();
        gEvents.clear();
    }
    void TearDown() override { Engine::get().reset(); }
};

}  // namespace

TEST_F(Lifecycle, StageAwakesEverythingBeforeAnyStartAndStartsOnTheFirstFrame) {
    auto root = std::make_unique<Node>("root");
    Node* a = root->createChild("a");
    Node* b = a->createChild("b");
    Node* hidden = root->createChild("hidden");
    hidden->setActive(false);
    addRecorder(a, "a");
    addRecorder(b, "b");
    addRecorder(hidden, "h");
    // The move hands over the tree, not the nodes' places in memory, so raw pointers such as a and
    // b stay valid afterwards.
    Engine::get().setStage(std::move(root));
    // Parent comes before child, and awake and enable run as a pair for each component rather than
    // all awakes first. The hidden node logs nothing.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));
    gEvents.clear();
    Engine::get().frame(1 / 60.f);
    // Both starts come before the first update, so an update can rely on what any start in the
    // same frame has set up.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));
}

TEST_F(Lifecycle, ShowingRunsAwakeInsideTheShowAndStartNextFrame) {
    auto root = std::make_unique<Node>("root");
    Node* panel = root->createChild("panel");
    panel->setActive(false);
    addRecorder(panel, "p");
    Engine::get().setStage(std::move(root));
    Engine::get().frame(1 / 60.f);
    EXPECT_TRUE(gEvents.empty());

    panel->setActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p.awake", "p.enable"}));
    gEvents.clear();
    Engine::get().frame(1 / 60.f);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p.start", "p.update"}));

    gEvents.clear();
    // Hiding and showing take effect inside the calls, so both events are logged before the frame
    // adds its update.
    panel->setActive(false);
    panel->setActive(true);  // a second show: no second awake or start
    Engine::get().frame(1 / 60.f);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p.disable", "p.enable", "p.update"}));
}

TEST_F(Lifecycle, AComponentCanUseAtOnceWhatTheNodeItShowsCreatedInItsAwake) {
    auto root = std::make_unique<Node>("root");
    Node* target = root->createChild("target");
    target->setActive(false);
    target->addComponent<Maker>();
    Node* host = root->createChild("host");
    auto* s = host->addComponent<Shower>();
    s->target = target;
    // The hidden target is not awoken by staging itself. Staging awakes host, whose awake shows
    // the target and reads made on the very next line.
    Engine::get().setStage(std::move(root));
    EXPECT_TRUE(s->sawAwoken);
}

TEST_F(Lifecycle, HiddenBeforeItsFirstFrameStartsOnlyWhenShownAgain) {
    auto root = std::make_unique<Node>("root");
    Node* n = root->createChild("n");
    addRecorder(n, "n");
    Engine::get().setStage(std::move(root));
    // The node is already awake here but has had no frame, so its start is still owed. It must be
    // neither run while hidden nor lost.
    n->setActive(false);
    Engine::get().frame(1 / 60.f);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "n.start"), 0);
    n->setActive(true);
    Engine::get().frame(1 / 60.f);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "n.start"), 1);
}

TEST_F(Lifecycle, ADisabledComponentGetsNoUpdatesAndADestroyedNodeLeavesAtFrameEnd) {
    auto root = std::make_unique<Node>("root");
    Node* n = root->createChild("n");
    auto* r = addRecorder(n, "n");
    Node* doomed = root->createChild("doomed");
    addRecorder(doomed, "d");
    // Taken before the move, which leaves root empty.
    Node* stage = root.get();
    Engine::get().setStage(std::move(root));
    // This frame gets both starts out of the way, so that the events checked below come from
    // setEnabled and destroy alone.
    Engine::get().frame(1 / 60.f);
    gEvents.clear();
    r->setEnabled(false);
    doomed->destroy();
    // destroy runs onDisable at once, although the node remains a child until the next frame ends.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"n.disable", "d.disable"}));
    EXPECT_EQ(stage->childCount(), 2);  // still there until the frame ends
    gEvents.clear();
    Engine::get().frame(1 / 60.f);
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(stage->childCount(), 1);
}

TEST_F(Lifecycle, NodesKeptAcrossStagesSurviveWithoutRunningTheirHooksAgain) {
    auto first = std::make_unique<Node>("first");
    Node* keeper = first->createChild("RewardNode");
    addRecorder(keeper, "k");
    Engine::get().setStage(std::move(first), "one");
    // Has to be called before the second setStage, which replaces the tree that holds the keeper.
    Engine::get().keepAcrossStages(keeper);
    gEvents.clear();
    auto second = std::make_unique<Node>("second");
    second->createChild("other");
    Engine::get().setStage(std::move(second), "two");
    EXPECT_TRUE(gEvents.empty());
    // Comparing pointers shows that the same node was moved to the new stage, not a copy of it.
    EXPECT_EQ(Engine::get().stage()->find("RewardNode"), keeper);
    EXPECT_TRUE(keeper->activeInHierarchy());
}

TEST_F(Lifecycle, HostMessagesQueueAndArriveAtTheStartOfTheNextFrame) {
    struct Receiver : Component {
        int calls = 0, pongs = 0;
        void Ping() { ++calls; }
        void Pong() { ++pongs; }
    };
    static bool registered = false;
    if (!registered) {
        // hostCallback applies to the operation registered just before it, so Ping is open to host
        // messages and Pong is not.
        registerComponent<Receiver>("LifecycleReceiver")
            .op("Ping", &Receiver::Ping)
            .hostCallback()
            .op("Pong", &Receiver::Pong);
        registered = true;
    }
    auto root = std::make_unique<Node>("root");
    auto* r = root->createChild("Target")->addComponent<Receiver>();
    Engine::get().setStage(std::move(root));
    Engine::get().postHostMessage({"Target", "Ping"});
    EXPECT_EQ(r->calls, 0);
    Engine::get().frame(1 / 60.f);
    EXPECT_EQ(r->calls, 1);

    // Only operations registered as host callbacks are delivered; any other is refused, named.
    Log::clearMemory();
    Engine::get().postHostMessage({"Target", "Pong"});
    Engine::get().frame(1 / 60.f);
    EXPECT_EQ(r->pongs, 0);
    ASSERT_FALSE(Log::entries().empty());
    EXPECT_EQ(Log::entries().back().level, LogLevel::Warning);
    EXPECT_EQ(Log::entries().back().text,
              "host message Target.Pong not delivered: LifecycleReceiver.Pong on node \"Target\" "
              "is not a host callback");
}

namespace {
// The static pointer is shared by all Managers. The destructor releases it, so that it does not
// dangle once its holder is gone.
struct Manager : pb::Component {
    static Manager* instance;
    // Read in awake, so a test has to set it before the node is staged or shown.
    pb::InstancePolicy policy = pb::InstancePolicy::FirstStays;
    bool claimed = false;
    void awake() override { claimed = pb::claimInstance(instance, this, policy); }
    ~Manager() override { pb::releaseInstance(instance, this); }
};
Manager* Manager::instance = nullptr;
}  // namespace

TEST_F(Lifecycle, ASecondSingleInstanceFollowsItsPolicy) {
    static bool registered = false;
    if (!registered) {
        PB_COMPONENT(Manager);
        registered = true;
    }
    struct Case {
        pb::InstancePolicy policy;
        bool secondClaims, secondNodeStays;
    };
    // The first claim stands under the first two policies, which differ in whether the refused
    // second node is removed or lives on. Under the third the second takes over and its node
    // stays.
    const Case cases[] = {{pb::InstancePolicy::FirstStays, false, false},
                          {pb::InstancePolicy::FirstStaysLaterLives, false, true},
                          {pb::InstancePolicy::LatestWins, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.policy));
        auto root = std::make_unique<Node>("root");
        Node* a = root->createChild("A");
        Node* b = root->createChild("B");
        // B is hidden while staging, so A claims first and the second claim happens exactly at the
        // setActive below.
        b->setActive(false);
        auto* first = a->addComponent<Manager>();
        auto* second = b->addComponent<Manager>();
        first->policy = second->policy = c.policy;
        Engine::get().setStage(std::move(root));
        ASSERT_EQ(Manager::instance, first);
        b->setActive(true);
        EXPECT_EQ(second->claimed, c.secondClaims);
        EXPECT_EQ(Manager::instance, c.secondClaims ? second : first);
        // A refused node leaves only when a frame ends, so B is looked up after one has run.
        Engine::get().frame(1 / 60.f);
        EXPECT_EQ(Engine::get().stage()->find("B") != nullptr, c.secondNodeStays);
        Engine::get().reset();
        EXPECT_EQ(Manager::instance, nullptr);  // released as they went
    }
}
