// Node transforms and rectangles: Euler angles, anchors, and staying anchored when a parent
// resizes.
#include <gtest/gtest.h>

#include "platform/core/Node.h"

using namespace pb;

TEST(NodeTransform, EulerAnglesRoundTripInTheRangeZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    // Results are wrapped into one turn: -90 becomes 270 and 450 becomes 90. A half turn about y
    // equals half turns about x and z together, yet it has to come back as {0, 180, 0}.
    for (Case c : {Case{{0, 0, 90}, {0, 0, 90}}, Case{{0, 0, -90}, {0, 0, 270}},
                   Case{{0, 0, 450}, {0, 0, 90}}, Case{{30, 40, 50}, {30, 40, 50}},
                   Case{{0, 180, 0}, {0, 180, 0}}, Case{{-10, 0, 0}, {350, 0, 0}}}) {
        Node n;
        n.setLocalEuler(c.in);
        glm::vec3 e = n.localEuler();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(e[i], c.out[i], 1e-3) << c.in[0] << "," << c.in[1] << "," << c.in[2];
    }
}

TEST(NodeRect, AnchoredChildrenFollowTheirParentsSize) {
    Node root("root");
    Node* canvas = root.createChild("canvas");
    canvas->sizeDelta = {1080, 1920};
    Node* corner = canvas->createChild("corner");
    corner->anchorMin = corner->anchorMax = {1, 0};  // bottom right
    corner->pivot = {1, 0};
    corner->sizeDelta = {200, 100};
    corner->setAnchoredPosition({-20, 30});
    // Local positions count from the canvas centre, so the bottom right anchor lies at (540,
    // -960). The pivot is the child's own bottom right corner, which keeps its size out of the
    // sum.
    EXPECT_FLOAT_EQ(corner->localPosition().x, 540 - 20);
    EXPECT_FLOAT_EQ(corner->localPosition().y, -960 + 30);

    // Nothing is called on corner in between: its position follows the new half height of 1170,
    // while its anchored offset stays as set.
    canvas->sizeDelta = {1080, 2340};  // a taller phone
    EXPECT_FLOAT_EQ(corner->localPosition().y, -1170 + 30);
    EXPECT_EQ(corner->anchoredPosition(), glm::vec2(-20, 30));

    Node* stretch = canvas->createChild("stretch");
    stretch->anchorMin = {0, 0};
    stretch->anchorMax = {1, 1};
    // With anchors spread over the whole parent, sizeDelta is added to the parent's size: 1080 -
    // 100 = 980 wide and the full 2340 high.
    stretch->sizeDelta = {-100, 0};
    EXPECT_EQ(stretch->rectSize(), glm::vec2(980, 2340));
    EXPECT_EQ(stretch->rectMin(), glm::vec2(-490, -1170));
}

TEST(NodeRect, WorldPointsMapIntoRotatedAndScaledRectangles) {
    Node root("root");
    Node* a = root.createChild("a");
    a->setLocalPosition({100, 100, 0});
    a->setLocalEuler({0, 0, 90});
    a->setLocalScale({2, 2, 1});
    a->sizeDelta = {10, 20};
    // Undoing the quarter turn makes the offset (-20, 10) into (10, 20), and the scale of 2 halves
    // it to (5, 10), exactly a corner of the 10 by 20 rectangle.
    glm::vec2 l = a->worldToLocal({80, 110});  // 20 left and 10 up of the centre
    EXPECT_NEAR(l.x, 5, 1e-4);
    EXPECT_NEAR(l.y, 10, 1e-4);
    EXPECT_TRUE(a->containsWorldPoint({80, 110}));
    EXPECT_FALSE(a->containsWorldPoint({100, 125}));
    a->setLocalEuler({0, 90, 0});  // edge-on: nothing can be hit
    EXPECT_FALSE(a->containsWorldPoint({100, 100}));
}
