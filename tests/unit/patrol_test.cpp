// Route movement of the snake: headings, the start on point 0, segment timing and ends, the
// closing segment and the turns at corners.
#include "games/snake/Patrol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

using namespace pb;

namespace {

TEST(PatrolHeading, DirectionsGiveTheirHeadings) {
    struct Case {
        glm::vec3 from, to;
        float heading;
    } cases[] = {
        {{0, 0, 0}, {5, 0, 0}, 180},           // +x
        {{0, 0, 0}, {0, 7, 0}, 270},           // +y
        {{3, 3, 0}, {-9, 3, 0}, 360},          // -x
        {{0, 0, 0}, {0, -2, 0}, 450},          // -y
        {{0, 0, 0}, {1, 1, 0}, 225},           // diagonal
        {{4, 4, 4}, {4, 4, 4}, 180},           // equal points
        {{0, 0, 0}, {0, -0.000001f, 0}, 180},  // too short to have a direction
        {{0, 0, 0}, {0, 0, 10}, 180},          // depth only: no turn in the plane
    };
    Patrol p;
    for (const Case& c : cases)
        EXPECT_NEAR(p.getAngle(c.from, c.to), c.heading, 1e-3f)
            << "(" << c.to.x - c.from.x << ", " << c.to.y - c.from.y << ")";
}

// Heading of a node about z, in [0, 360).
float zOf(const Node* n) { return n->localEuler().z; }

bool sameAngle(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.f);
    return std::min(d, 360.f - d) < 1e-2f;
}

class PatrolTest : public ::testing::Test {
  protected:
    // 0.5 s per segment and 1/8 s frames: four frames per segment, with exact sums.
    static constexpr float kDt = 0.125f;

    void SetUp() override {
        Engine::get().reset();
        Tween::clearAll();
        auto root = std::make_unique<Node>("root");
        Node* panel = root->createChild("panel");
        panel->setLocalPosition({300, 500, 0});  // the route is relative to the target's parent
        snake = panel->createChild("snake");
        patrol = snake->addComponent<Patrol>();
        patrol->target = snake;
        patrol->moveTime = 0.5f;
        patrol->rotateSpeed = 0.25f;
        patrol->patrolRoute = {{0, 0, 0},       {100, 0, 0},     {100, 100, 0},
                               {0, 100, 0},     {0, 0, 0},       {-100, 0, 0},
                               {-100, -100, 0}, {-200, -100, 0}, {-200, -300, 0}};
        stage = std::move(root);
        snake->setActive(false);
    }
    void TearDown() override {
        Engine::get().reset();
        Tween::clearAll();
    }

    void go() {
        Engine::get().setStage(std::move(stage));
        snake->setActive(true);
    }
    static void frame(float dt = kDt) { Engine::get().frame(dt); }
    glm::vec3 at() const { return snake->localPosition(); }

    std::unique_ptr<Node> stage;
    Node* snake = nullptr;
    Patrol* patrol = nullptr;
};

TEST_F(PatrolTest, ShownItStandsOnTheFirstPointFacingTheSecond) {
    snake->setLocalEuler({10, 20, 33});
    go();
    EXPECT_EQ(at(), glm::vec3(0, 0, 0));
    EXPECT_EQ(patrol->moveIndex, 1);
    EXPECT_EQ(patrol->timeIndex, 0.5f);
    EXPECT_TRUE(sameAngle(zOf(snake), 180));
    EXPECT_NEAR(snake->localEuler().x, 10, 1e-3);
    EXPECT_NEAR(snake->localEuler().y, 20, 1e-3);
}

TEST_F(PatrolTest, ASegmentTakesMoveTimeAndEndsExactlyOnItsPoint) {
    go();
    frame();
    EXPECT_EQ(at(), glm::vec3(25, 0, 0));
    frame();
    frame();
    EXPECT_EQ(at(), glm::vec3(75, 0, 0));
    EXPECT_EQ(patrol->moveIndex, 1);
    // The fourth frame brings the time left to exactly 0: the segment ends in this frame.
    frame();
    EXPECT_EQ(at(), glm::vec3(100, 0, 0));
    EXPECT_EQ(patrol->moveIndex, 2);
    EXPECT_EQ(patrol->timeIndex, 0.5f);
    frame();
    EXPECT_EQ(at(), glm::vec3(100, 25, 0));
}

TEST_F(PatrolTest, ALongFrameEndsOneSegmentAtMostAndDropsTheRest) {
    go();
    frame(1.7f);  // more than three segments' worth
    EXPECT_EQ(at(), glm::vec3(100, 0, 0));
    EXPECT_EQ(patrol->moveIndex, 2);
    EXPECT_EQ(patrol->timeIndex, 0.5f);
    frame(0.4f);  // a segment overshot by 0.15 s lands on its point, no further
    frame(0.25f);
    EXPECT_EQ(at(), glm::vec3(100, 100, 0));
    EXPECT_EQ(patrol->moveIndex, 3);
}

TEST_F(PatrolTest, TheRouteClosesFromTheLastPointBackToTheFirst) {
    go();
    for (int f = 0; f < 8 * 4; ++f) frame();  // eight segments: now on point 8
    EXPECT_EQ(at(), glm::vec3(-200, -300, 0));
    EXPECT_EQ(patrol->moveIndex, 0);
    frame();
    frame();  // halfway from point 8 to point 0
    EXPECT_EQ(at(), glm::vec3(-100, -150, 0));
    frame();
    frame();
    EXPECT_EQ(at(), glm::vec3(0, 0, 0));
    EXPECT_EQ(patrol->moveIndex, 1);
    frame();
    EXPECT_EQ(at(), glm::vec3(25, 0, 0));
}

TEST_F(PatrolTest, EachCornerTurnsTheShortestWayOverRotateSpeed) {
    // Arriving on point 3 (heading left, 360) the snake turns to head down (450): a quarter turn.
    go();
    for (int f = 0; f < 11; ++f) frame();
    ASSERT_EQ(patrol->moveIndex, 3);
    EXPECT_TRUE(sameAngle(zOf(snake), 360)) << zOf(snake);
    // The turn begins at the corner and takes 0.25 s of the following frames.
    frame();
    ASSERT_EQ(patrol->moveIndex, 4);
    frame();
    const float mid = zOf(snake);
    EXPECT_TRUE(mid > 1 && mid < 89) << "between the two headings, not round the long way: " << mid;
    frame();
    EXPECT_TRUE(sameAngle(zOf(snake), 450)) << zOf(snake);
    frame();
    EXPECT_TRUE(sameAngle(zOf(snake), 450)) << zOf(snake);
}

TEST_F(PatrolTest, PositionMovesTheTargetAndRotationTurnsItsOwnNode) {
    Node* body = snake->parent()->createChild("body");
    patrol->target = body;
    go();
    EXPECT_EQ(body->localPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(snake->localPosition(), glm::vec3(0, 0, 0));
    for (int f = 0; f < 4; ++f) frame();
    EXPECT_EQ(body->localPosition(), glm::vec3(100, 0, 0));
    EXPECT_EQ(snake->localPosition(), glm::vec3(0, 0, 0));
    frame();
    frame();
    EXPECT_TRUE(sameAngle(zOf(snake), 270));
    EXPECT_TRUE(sameAngle(zOf(body), 0));
}

TEST_F(PatrolTest, ShowingAgainStartsOverFromPointZero) {
    go();
    for (int f = 0; f < 5; ++f) frame();  // turning towards 270, one frame into segment 1 -> 2
    snake->setActive(false);
    frame();
    snake->setActive(true);
    EXPECT_EQ(at(), glm::vec3(0, 0, 0));
    EXPECT_EQ(patrol->moveIndex, 1);
    for (int f = 0; f < 3; ++f) frame();
    // The turn left over from before does not carry on.
    EXPECT_TRUE(sameAngle(zOf(snake), 180)) << zOf(snake);
}

TEST_F(PatrolTest, NoMoveTimeKeepsTheNodeWhereTheRestartPutIt) {
    patrol->moveTime = 0;
    go();
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_EQ(at(), glm::vec3(0, 0, 0));
    EXPECT_EQ(patrol->moveIndex, 1);
}

TEST_F(PatrolTest, GKeyLogsTheLastPoint) {
    patrol->patrolRoute[8] = {-200.26f, -300, 1.54f};
    go();
    Log::clearMemory();
    Engine::get().input.keysDown.insert(Key::G);
    frame();
    ASSERT_FALSE(Log::entries().empty());
    EXPECT_EQ(Log::entries().back().level, LogLevel::Log);
    EXPECT_EQ(Log::entries().back().text, "当前：(-200.3, -300.0, 1.5)\n目标：");
    Log::clearMemory();
    frame();
    EXPECT_TRUE(Log::entries().empty()) << "only in the frame the key went down";
}

}  // namespace
