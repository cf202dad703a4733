// The lie detector: the answer draw and its odds, the hold threshold, the verdict timeline, and
// coming back to the panel after leaving it in the middle of a hold or a result.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "games/lie/LieGamePanel.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"
#include "tests/unit/ui_stage.h"

using namespace pb;

namespace {

// Queues or seeds Random, drives the panel by calling its touch handlers between fixed frames, and
// compares the status text, flags, clip name and node activity. The draw tests need only a bare
// panel; the others share the LiePanel fixture, which builds the tree, goes live, runs one frame
// and calls Init. Time passes only through frames, so a hold or a wait is a number of steps of
// 1/60 s. A scripted value has to be queued before the hold whose result it decides.
const char* const kOpened = "手指按住指纹扫描仪\n问一个问题，完成后释放";
const char* const kHolding = "手指按住不要松开\n问一个问题";
const char* const kAnalysing = "分析中...";
const char* const kTooShort = "放松的太快了！再试一次！";

TEST(LieAnswerDraw, DrawnValueDecidesTheAnswer) {
    // Both upper bounds are inclusive: 4 still gives the first answer and 4.0001 the second, 8
    // still the second and 8.0001 the third.
    struct Case {
        float drawn;
        LieAnswer expected;
    } cases[] = {
        {1.f, LieAnswer::实话},   {4.f, LieAnswer::实话},     {4.0001f, LieAnswer::不确定},
        {8.f, LieAnswer::不确定}, {8.0001f, LieAnswer::谎言}, {10.f, LieAnswer::谎言},
    };
    LieGamePanel panel;
    for (const Case& c : cases) {
        Random::script({c.drawn});
        EXPECT_EQ(panel.RandomAnswer(), c.expected) << "drawn " << c.drawn;
    }
}

TEST(LieAnswerDraw, OddsAreThreeFourTwoNinths) {
    LieGamePanel panel;
    // With 90000 draws the tolerance of 0.01 is 900 draws, about six standard deviations, so a
    // correct draw practically cannot miss it with any seed.
    const int draws = 90000;
    for (unsigned seed : {1u, 2024u}) {
        Random::seed(seed);
        int count[3] = {0, 0, 0};
        // The enumerator's value is the array index, so the three answers must keep the values 0
        // to 2 in this order.
        for (int i = 0; i < draws; ++i) ++count[int(panel.RandomAnswer())];
        // The bands of the drawn value give the shares: 1 to 4 is 3 wide, 4 to 8 is 4 wide and 8
        // to 10 is 2 wide, out of 9.
        EXPECT_NEAR(count[0] / double(draws), 3 / 9.0, 0.01) << "seed " << seed;
        EXPECT_NEAR(count[1] / double(draws), 4 / 9.0, 0.01) << "seed " << seed;
        EXPECT_NEAR(count[2] / double(draws), 2 / 9.0, 0.01) << "seed " << seed;
    }
}

// A panel with the parts the rules touch: status text, scanning indicator, result clips and a
// resting clip that hides the verdict marks.
class LiePanel : public pbtest::StageTest {
  protected:
    LieGamePanel* lie = nullptr;
    Node* panelNode = nullptr;
    Node* badge = nullptr;

    void SetUp() override {
        StageTest::SetUp();
        panelNode = rect(canvas, "LieGamePanel", {0, 0}, {1080, 1920}, false);
        lie = panelNode->addComponent<LieGamePanel>();
        lie->titleText = rect(panelNode, "title", {0, 0}, {1000, 200}, false)->addComponent<Text>();
        lie->scanningImg = rect(panelNode, "scanning", {0, -500}, {600, 700});
        // Must exist before the first clip() call, because each track takes this pointer as its
        // node.
        badge = rect(panelNode, "badge", {0, 400}, {300, 300});
        Node* result = panelNode->createChild("result");
        lie->btns = result->addComponent<ClipAnimation>();
        lie->btns->clips.push_back(clip("Idle", 0, false));
        for (const char* name : {"Truth", "Maybe", "Lie"})
            lie->btns->clips.push_back(clip(name, 2, true));
        lie->returnBtn = rect(panelNode, "return", {-440, 830}, {120, 120})->addComponent<Button>();
        lie->initCloseObjects = {lie->scanningImg};
        go();
        frame();
        lie->Init();
    }

    // Builds a clip whose one track drives the badge's active flag: false at 0 and showBadge at
    // half the length. A verdict clip of 2 s turns the badge on at 1 s; Idle has length 0, so both
    // of its keys fall on 0 and hold false.
    AnimClip clip(const std::string& name, float length, bool showBadge) {
        AnimClip c;
        c.name = name;
        c.length = length;
        AnimTrack t;
        t.node = badge;
        t.property = "active";
        t.keys = {{0, Value(false)}, {length / 2, Value(showBadge)}};
        c.tracks.push_back(t);
        return c;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Holds for the given number of frames, then releases.
    void hold(int n) {
        lie->touchBtnDown();
        frames(n);
        lie->touchBtnUp();
    }
    const std::string& status() const { return lie->titleText->text; }
};

TEST_F(LiePanel, OpeningShowsTheInvitationAndHidesTheScanner) {
    EXPECT_EQ(status(), kOpened);
    EXPECT_FALSE(lie->scanningImg->activeSelf());
    EXPECT_FALSE(lie->isTouching);
}

TEST_F(LiePanel, HoldShorterThanTheMinimumAsksToTryAgain) {
    lie->touchBtnDown();
    EXPECT_EQ(status(), kHolding);
    EXPECT_TRUE(lie->scanningImg->activeSelf());
    frames(144);  // 2.4 s
    lie->touchBtnUp();
    EXPECT_EQ(status(), kTooShort);
    EXPECT_FALSE(lie->scanningImg->activeSelf());
    // touchTime keeps the length of the finished hold, 144 / 60 = 2.4 s, while the running count
    // timeIndex is back at 0 for the next press.
    EXPECT_NEAR(lie->touchTime, 2.4f, 1e-3f);
    EXPECT_FLOAT_EQ(lie->timeIndex, 0.f);
    EXPECT_FALSE(lie->isPlayingAnim);
    EXPECT_EQ(lie->btns->playingClip(), "");
    // The next press is taken at once.
    lie->touchBtnDown();
    EXPECT_EQ(status(), kHolding);
    EXPECT_TRUE(lie->isTouching);
}

TEST_F(LiePanel, HoldOfExactlyTheMinimumIsAnalysed) {
    // 150 / 60 is exactly 2.5 s, but a float sum of 150 steps can miss that by a rounding error,
    // and the hold must still count as long enough.
    Random::script({2.f});
    hold(150);  // 150 frames of 1/60 s, summed in float
    EXPECT_EQ(status(), kAnalysing);
    EXPECT_TRUE(lie->isPlayingAnim);
    EXPECT_EQ(lie->btns->playingClip(), "Truth");
}

TEST_F(LiePanel, EachAnswerPlaysItsClipAndShowsItsVerdictAfterItsWait) {
    // The waits are 170, 193 and 220 frames. The fixture's verdict clips last 2 s, or 120 frames,
    // so the moment of the verdict does not follow from the clip length.
    struct Case {
        float drawn;
        const char* clip;
        float wait;
        const char* verdict;
    } cases[] = {
        {3.f, "Truth", 17 / 6.f, "检测为真话！\n请继续测试"},
        {5.f, "Maybe", 193 / 60.f, "未检测出是否为真话\n请继续测试"},
        {9.5f, "Lie", 11 / 3.f, "检测为假话！\n请继续测试"},
    };
    // The cases share one panel without another Init, so each later case also needs the scanner to
    // be free again after a verdict.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Random::script({c.drawn});
        hold(160);
        ASSERT_EQ(lie->btns->playingClip(), c.clip);
        int waited = 0;
        // The limit of 600 frames ends the loop if no verdict comes; the status check after it
        // then fails instead of the test hanging.
        while (status() == kAnalysing && waited < 600) {
            frame();
            ++waited;
        }
        EXPECT_EQ(status(), c.verdict);
        EXPECT_NEAR(waited, c.wait * 60, 1.0);
        EXPECT_FALSE(lie->isPlayingAnim);
    }
}

TEST_F(LiePanel, TheScannerIgnoresTheFingerWhileAResultPlays) {
    Random::script({9.f});
    hold(160);
    const float touchTime = lie->touchTime;
    frames(30);
    lie->touchBtnDown();
    EXPECT_FALSE(lie->isTouching);
    EXPECT_FALSE(lie->scanningImg->activeSelf());
    EXPECT_EQ(status(), kAnalysing);
    frames(30);
    // This release belongs to a press that was refused, so it must neither judge a hold nor
    // overwrite touchTime.
    lie->touchBtnUp();
    EXPECT_EQ(status(), kAnalysing);
    EXPECT_FLOAT_EQ(lie->touchTime, touchTime);
    EXPECT_EQ(lie->btns->playingClip(), "Lie");
}

TEST_F(LiePanel, ANewScanClearsTheLastVerdictFromTheDisplay) {
    Random::script({2.f});
    hold(160);
    // 200 frames outlast the 170 frames of this answer's wait, so the scanner accepts the next
    // press.
    frames(200);
    ASSERT_TRUE(badge->activeSelf());
    lie->touchBtnDown();
    // No frame runs between the press and this check, so the press itself has to apply the resting
    // state.
    EXPECT_FALSE(badge->activeSelf());
}

TEST_F(LiePanel, LeavingDuringAResultLeavesAWorkingScannerForTheNextVisit) {
    Random::script({2.f});
    hold(160);
    frames(30);
    panelNode->setActive(false);  // the panel manager hides it on the way out
    // Only 30 of the 170 frames had passed on leaving; 300 hidden frames would be enough for the
    // rest of the wait.
    frames(300);
    lie->Init();
    EXPECT_FALSE(lie->isPlayingAnim);
    EXPECT_EQ(status(), kOpened);
    EXPECT_FALSE(badge->activeSelf());
    // No verdict from the abandoned result turns up later.
    frames(300);
    EXPECT_EQ(status(), kOpened);
    lie->touchBtnDown();
    EXPECT_TRUE(lie->isTouching);
    EXPECT_EQ(status(), kHolding);
}

TEST_F(LiePanel, AHoldCutShortByLeavingDoesNotCountTowardsTheNextOne) {
    lie->touchBtnDown();
    frames(120);  // 2 s, then the panel goes away with the finger still down
    panelNode->setActive(false);
    frames(10);
    lie->Init();
    EXPECT_FALSE(lie->isTouching);
    EXPECT_FLOAT_EQ(lie->timeIndex, 0.f);
    // Carried over, the earlier 120 frames would make this 180, or 3 s, and the hold would pass
    // the 2.5 s minimum.
    hold(60);  // 1 s: too short on its own
    EXPECT_EQ(status(), kTooShort);
    EXPECT_NEAR(lie->touchTime, 1.f, 1e-3f);
}

}  // namespace
