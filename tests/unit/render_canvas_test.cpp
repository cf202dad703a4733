// Canvas scale-to-fit and the screen / world / rectangle conversions.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"

using namespace pb;

namespace {

// Fits a canvas with a 1080 x 1920 reference to various screens and checks its conversions against
// positions worked out by hand. Three spaces are involved: pixels from the bottom-left corner,
// canvas units, which are pixels divided by scaleFactor(), and world units, which are canvas units
// times worldScale. Where the tree is not live, the tests call fitToScreen() themselves. Two tests
// move root into the Engine, which then owns the nodes, and use the raw pointers only until its
// reset.
class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::get().reset();
        root = std::make_unique<Node>("root");
        canvasNode = root->createChild("Canvas");
        canvas = canvasNode->addComponent<Canvas>();
        canvas->referenceSize = {1080, 1920};
    }
    void TearDown() override {
        Engine::get().reset();
        // The Engine is shared by all tests in the program, so the usual screen size is put back
        // for those that follow.
        Engine::get().setScreenSize({1080, 1920});
    }

    std::unique_ptr<Node> root;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

void expectNear(glm::vec2 got, glm::vec2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

TEST_F(CanvasTest, ScaleToFitMatchesTheTighterSide) {
    // The scale is the smaller of width / 1080 and height / 1920. For 1920 x 1080 that is
    // min(1.778, 0.5625), and the canvas becomes 3413.3 x 1920 units; for 1080 x 2400 it is min(1,
    // 1.25), and the canvas grows to 1080 x 2400.
    struct Case {
        glm::vec2 screen;
        float scale;
        glm::vec2 canvasSize;
    };
    const Case cases[] = {
        {{1080, 1920}, 1.f, {1080, 1920}},
        {{540, 960}, 0.5f, {1080, 1920}},
        {{1920, 1080}, 0.5625f, {1920 / 0.5625f, 1920}},  // landscape: height decides
        {{1080, 2400}, 1.f, {1080, 2400}},                // a tall phone: width decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        canvas->fitToScreen(c.screen);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        expectNear(canvasNode->rectSize(), c.canvasSize, 1e-2f);
        // With a world unit equal to a canvas unit, the centre is half the canvas size: (540, 960)
        // on the 540 x 960 screen.
        expectNear(glm::vec2(canvasNode->worldPosition()), c.screen * 0.5f / c.scale);

        // The canvas's corners and a point in canvas units land on the expected pixels.
        Node* corner = canvasNode->createChild("corner");
        // With anchors and pivot on the same corner and no offset, the node's position is that
        // corner of the canvas.
        corner->anchorMin = corner->anchorMax = corner->pivot = {0, 0};
        corner->setAnchoredPosition({0, 0});
        expectNear(canvas->worldToScreen(glm::vec2(corner->worldPosition())), {0, 0}, 1e-2f);
        corner->anchorMin = corner->anchorMax = {1, 1};
        // Set again because the offset is measured from the anchor, which has just moved to the
        // top right.
        corner->setAnchoredPosition({0, 0});
        expectNear(canvas->worldToScreen(glm::vec2(corner->worldPosition())), c.screen, 1e-2f);

        Node* p = canvasNode->createChild("p");
        // On the 540 x 960 screen this is (270, 480) + (100, -200) * 0.5 = (320, 380).
        p->setLocalPosition({100, -200, 0});
        expectNear(canvas->worldToScreen(glm::vec2(p->worldPosition())),
                   c.screen * 0.5f + glm::vec2(100, -200) * c.scale);
    }
}

TEST_F(CanvasTest, WorldScaleIsWorldUnitsPerCanvasUnitOnEveryScreen) {
    canvas->worldScale = 0.01f;
    // The point is half the screen plus 200 * scale to the right: 270 + 100 = 370 at scale 0.5,
    // and 540 + 200 = 740 at scale 1.
    struct Case {
        glm::vec2 screen;
        glm::vec2 pointPx;  // where 200 canvas units right of the centre lands
    };
    const Case cases[] = {
        {{540, 960}, {370, 480}}, {{1080, 1920}, {740, 960}}, {{1080, 2400}, {740, 1200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        canvas->fitToScreen(c.screen);
        const float s = canvas->scaleFactor();
        // World (0, 0) is the bottom-left corner; a canvas unit is 0.01 world units.
        expectNear(canvas->screenToWorld({0, 0}), {0, 0});
        // At 540 x 960 the scale is 0.5, so the far corner is 1080 x 1920 canvas units or (10.8,
        // 19.2) in the world.
        expectNear(canvas->screenToWorld(c.screen), c.screen / s * 0.01f);
        expectNear(canvas->worldToScreen(c.screen / s * 0.01f), c.screen);
        // 0.005 is half of 0.01: the canvas node sits in the middle, at (5.4, 9.6) for the first
        // screen.
        expectNear(glm::vec2(canvasNode->worldPosition()), c.screen / s * 0.005f);
        // At scale 0.5 this is 0.5 / 0.01 = 50 pixels per world unit.
        EXPECT_NEAR(canvas->pixelsPerWorldUnit(), s / 0.01f, 1e-2f);
        Node* p = canvasNode->createChild("p");
        p->setLocalPosition({200, 0, 0});  // 200 canvas units = 2 world units
        expectNear(glm::vec2(p->worldPosition()) - glm::vec2(canvasNode->worldPosition()), {2, 0});
        expectNear(canvas->worldToScreen(glm::vec2(p->worldPosition())), c.pointPx, 2e-2f);
        // A node's own position is the origin of its local space, so the same pixel converts back
        // to (0, 0).
        expectNear(canvas->screenToLocal(p, c.pointPx), {0, 0}, 2e-2f);
    }
    // A world scale of 0 or less is taken as 1 rather than folding the canvas to a point.
    canvas->worldScale = 0;
    canvas->fitToScreen({540, 960});
    expectNear(canvas->screenToWorld({540, 960}), {1080, 1920});
}

TEST_F(CanvasTest, ScreenToLocalOfARotatedScaledChild) {
    canvas->fitToScreen({540, 960});  // 0.5 px per canvas unit
    Node* holder = canvasNode->createChild("holder");
    holder->setLocalPosition({100, 50, 0});
    holder->setLocalEuler({0, 0, 90});
    holder->setLocalScale({2, 2, 1});
    Node* child = holder->createChild("child");
    child->sizeDelta = {40, 20};
    // Puts local (0, 0) on the child's lower-left corner, so its rectangle runs from (0, 0) to
    // (40, 20).
    child->pivot = {0, 0};
    child->setLocalPosition({10, 0, 0});

    // Local (u, v) of the child: in the holder it is (10 + u, v); rotated 90 degrees
    // counter-clockwise that is (-v, 10 + u), doubled, then offset by the holder's position.
    auto screenOf = [](glm::vec2 local) {
        glm::vec2 inCanvas = glm::vec2(100, 50) + 2.f * glm::vec2(-local.y, 10 + local.x);
        return glm::vec2(270, 480) + inCanvas * 0.5f;
    };
    for (glm::vec2 local : {glm::vec2(0, 0), glm::vec2(40, 20), glm::vec2(-7, 13.5f)}) {
        SCOPED_TRACE(testing::Message() << local.x << "," << local.y);
        expectNear(canvas->screenToLocal(child, screenOf(local)), local, 2e-3f);
    }
    // Local (20, 10) is (100, 50) + 2 * (-10, 30) = (80, 110) in the canvas and pixel (310, 535),
    // inside the rectangle. Local (50, 10) lies past the right edge at 40.
    EXPECT_TRUE(child->containsWorldPoint(canvas->screenToWorld(screenOf({20, 10}))));
    EXPECT_FALSE(child->containsWorldPoint(canvas->screenToWorld(screenOf({50, 10}))));
}

TEST_F(CanvasTest, AwakeFitsToTheEngineScreen) {
    // Set before the stage goes live, because the canvas reads the screen size as it awakes;
    // nothing here calls fitToScreen().
    Engine::get().setScreenSize({540, 960});
    Engine::get().setStage(std::move(root));
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-6f);
    EXPECT_EQ(Canvas::main(), canvas);
}

TEST_F(CanvasTest, MainIsTheFirstShownCanvas) {
    // Hidden before going live, so the search has to pass over it and find the canvas nested under
    // Other.
    canvasNode->setActive(false);
    Node* other = root->createChild("Other");
    Canvas* second = other->createChild("inner")->addComponent<Canvas>();
    Engine::get().setStage(std::move(root));
    EXPECT_EQ(Canvas::main(), second);
    canvasNode->setActive(true);
    // The second canvas was live first, yet the earlier one in the tree wins as soon as it is
    // shown.
    EXPECT_EQ(Canvas::main(), canvas);
    Engine::get().reset();
    // The stage is gone after the reset, so canvas and second must not be dereferenced from here
    // on.
    EXPECT_EQ(Canvas::main(), nullptr);
}

TEST_F(CanvasTest, DegenerateScreenLeavesTheCanvasAlone) {
    canvas->fitToScreen({540, 960});
    // A screen without area would give a scale of 0, by which the conversions divide, so the last
    // good fit has to stay.
    canvas->fitToScreen({0, 0});
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-6f);
    expectNear(canvasNode->rectSize(), {1080, 1920});
}

}  // namespace
