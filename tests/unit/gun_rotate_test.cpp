// Drag rotation of a gun model: how far a drag turns it, and that every turn is about the
// model's own axes, not the screen's.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "games/gun/GunRotate.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace {

class GunRotateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pb::Engine::get().reset();
        rotate = model.addComponent<GunRotate>();
        rotate->sensitivity = 0.1f;
    }
    void TearDown() override { pb::Engine::get().reset(); }

    // One frame of the component with the pointer as given.
    void step(glm::vec2 pos, bool down, bool held) {
        pb::Input& in = pb::Engine::get().input;
        in.pointerPos = pos;
        in.pointerDown = down;
        in.pointerHeld = held;
        rotate->update(1 / 60.f);
    }
    void drag(glm::vec2 from, glm::vec2 to) {
        step(from, true, true);
        step(to, false, true);
    }

    static glm::quat turn(float degrees, glm::vec3 axis) {
        return glm::angleAxis(glm::radians(degrees), axis);
    }
    static void expectSameRotation(glm::quat a, glm::quat b) {
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f) << "rotations differ";
    }

    pb::Node model{"Model"};
    GunRotate* rotate = nullptr;
};

TEST_F(GunRotateTest, HorizontalDragTurnsAboutYAndVerticalAboutX) {
    drag({500, 800}, {600, 800});  // 100 px to the right
    EXPECT_EQ(rotate->_mouseOffset, glm::vec3(-100, 0, 0));
    EXPECT_EQ(rotate->_rotation, glm::vec3(0, -10, 0));
    expectSameRotation(model.localRotation(), turn(-10, {0, 1, 0}));

    model.setLocalRotation(glm::quat(1, 0, 0, 0));
    drag({500, 800}, {500, 850});  // 50 px up
    EXPECT_EQ(rotate->_rotation, glm::vec3(5, 0, 0));
    expectSameRotation(model.localRotation(), turn(5, {1, 0, 0}));
}

TEST_F(GunRotateTest, LaterTurnsAreAboutTheModelsOwnAxes) {
    drag({500, 800}, {-400, 800});  // 900 px left: a quarter turn about y
    drag({500, 800}, {500, 1100});  // then 300 px up: 30 degrees about the model's own x
    // About its own x axis: the second turn is applied inside the first.
    expectSameRotation(model.localRotation(), turn(90, {0, 1, 0}) * turn(30, {1, 0, 0}));
}

TEST_F(GunRotateTest, EachFrameTurnsByTheMoveSinceThePreviousFrame) {
    step({100, 100}, true, true);
    step({120, 100}, false, true);
    step({150, 100}, false, true);
    EXPECT_EQ(rotate->_mouseOffset, glm::vec3(-30, 0, 0));
    EXPECT_EQ(rotate->_mouseReference, glm::vec3(150, 100, 0));
    expectSameRotation(model.localRotation(), turn(-5, {0, 1, 0}));

    // Released: nothing turns, whatever the pointer does.
    step({400, 400}, false, false);
    expectSameRotation(model.localRotation(), turn(-5, {0, 1, 0}));
}

TEST_F(GunRotateTest, ANewPressStartsFromWhereTheFingerLands) {
    drag({100, 100}, {110, 100});
    step({700, 700}, true, true);  // lands far away: no jump
    expectSameRotation(model.localRotation(), turn(-1, {0, 1, 0}));
}

}  // namespace
