// Frame animation player: which sprite shows at every frame, when a single run completes, the
// delayed appearance, the scale-in, a restart, and lists too short for the usual rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "shell/AnimPlayer.h"

using namespace pb;

namespace {

// Binary fractions keep the sums exact: a frame time of 1/16 s and intervals of whole frames.
constexpr float kDt = 1 / 16.f;

class AnimPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::get().reset(); }
    void TearDown() override { Engine::get().reset(); }

    // A stage with one image node carrying the player over `count` sprites, shown at once.
    AnimPlayer* build(int count, const std::function<void(AnimPlayer&)>& configure) {
        auto root = std::make_unique<Node>("root");
        sprite = root->createChild("sprite");
        image = sprite->addComponent<Image>();
        player = sprite->addComponent<AnimPlayer>();
        pictures.clear();
        for (int i = 0; i < count; ++i) {
            pictures.push_back(std::make_unique<Picture>());
            pictures.back()->setPath("frame" + std::to_string(i));
            player->animSprites.push_back(pictures.back().get());
        }
        configure(*player);
        Engine::get().setStage(std::move(root));
        return player;
    }

    // Index of the sprite on the image, -1 for none.
    int shown() const {
        for (std::size_t i = 0; i < pictures.size(); ++i)
            if (image->sprite == pictures[i].get()) return int(i);
        return -1;
    }

    static void frame() { Engine::get().frame(kDt); }

    Node* sprite = nullptr;
    Image* image = nullptr;
    AnimPlayer* player = nullptr;
    std::vector<std::unique_ptr<Picture>> pictures;
};

struct Step {
    int frame;   // frame number (from 1) at which the sprite changes
    int sprite;  // the sprite it changes to
};

struct SequenceCase {
    const char* name;
    int count;
    float playTime;
    bool loop;
    bool back;
    int first;                // sprite shown with the node
    std::vector<Step> steps;  // every change within `frames`
    int completeAt;           // frame that completes the run; 0 for never
    int frames;
};

TEST_F(AnimPlayerTest, SpriteSequences) {
    // Five sprites over 1.25 s: an interval of 0.25 s is four frames exactly, and a step needs
    // strictly more, so each step comes on the fifth frame.
    const SequenceCase cases[] = {
        {"forwards, single", 5, 1.25f, false, false, 0, {{5, 1}, {10, 2}, {15, 3}}, 15, 40},
        {"backwards, single", 5, 1.25f, false, true, 4, {{5, 3}, {10, 2}, {15, 1}}, 15, 40},
        {"loop of four",
         4,
         1.f,
         true,
         false,
         0,
         {{5, 1}, {10, 2}, {15, 0}, {20, 1}, {25, 2}, {30, 0}, {35, 1}},
         0,
         38},
        // Short lists show what there is and end (or wrap) at the last sprite.
        {"two sprites, single", 2, 0.25f, false, false, 0, {{3, 1}}, 3, 20},
        {"two sprites, loop", 2, 0.25f, true, false, 0, {{3, 1}, {6, 0}, {9, 1}}, 0, 10},
        {"one sprite, single", 1, 0.125f, false, false, 0, {}, 3, 10},
        {"no sprites, single", 0, 0.125f, false, false, -1, {}, 3, 10},
        {"two sprites backwards", 2, 0.25f, false, true, 1, {{3, 0}}, 3, 10},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.count, [&](AnimPlayer& p) {
            p.playTime = c.playTime;
            p.isLoop = c.loop;
            p.backRun = c.back;
        });
        ASSERT_EQ(shown(), c.first);
        EXPECT_TRUE(player->play);
        EXPECT_FALSE(player->animComplete);
        int expected = c.first;
        std::size_t next = 0;
        for (int f = 1; f <= c.frames; ++f) {
            frame();
            if (next < c.steps.size() && c.steps[next].frame == f)
                expected = c.steps[next++].sprite;
            ASSERT_EQ(shown(), expected) << "frame " << f;
            const bool complete = c.completeAt != 0 && f >= c.completeAt;
            ASSERT_EQ(player->animComplete, complete) << "frame " << f;
            ASSERT_EQ(player->play, !complete) << "frame " << f;
        }
        EXPECT_TRUE(sprite->activeSelf()) << "no autoClose: the node stays";
    }
}

TEST_F(AnimPlayerTest, AutoCloseHidesTheNodeWhenTheRunEnds) {
    build(5, [](AnimPlayer& p) {
        p.playTime = 1.25f;
        p.autoClose = true;
    });
    for (int f = 1; f < 15; ++f) frame();
    EXPECT_TRUE(sprite->activeSelf());
    frame();
    EXPECT_TRUE(player->animComplete);
    EXPECT_FALSE(sprite->activeSelf());
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimPlayerTest, WithoutPlayOnStartNothingMoves) {
    build(5, [](AnimPlayer& p) {
        p.playTime = 1.25f;
        p.PlayOnStart = false;
    });
    for (int f = 0; f < 30; ++f) frame();
    EXPECT_FALSE(player->play);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(player->animComplete);
}

TEST_F(AnimPlayerTest, DelayedAppearanceStaysTransparentThenStartsTheFrames) {
    build(5, [](AnimPlayer& p) {
        p.playTime = 1.25f;
        p.logPlay = true;
        p.logTime = 0.5f;
    });
    EXPECT_EQ(image->alpha(), 0.f);
    EXPECT_FALSE(player->logComplete);
    // 0.5 s is eight frames; the image turns opaque when more than that has passed.
    for (int f = 1; f <= 8; ++f) {
        frame();
        ASSERT_EQ(image->alpha(), 0.f) << "frame " << f;
    }
    frame();
    EXPECT_EQ(image->alpha(), 1.f);
    EXPECT_TRUE(player->logComplete);
    EXPECT_EQ(shown(), 0);
    // The first step follows a whole interval later: frames 10 to 13 reach 0.25 s, 14 passes it.
    for (int f = 10; f <= 13; ++f) {
        frame();
        ASSERT_EQ(shown(), 0) << "frame " << f;
    }
    frame();
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimPlayerTest, ScaleInReachesFullSizeAtTheFirstStepAfterAQuarter) {
    build(5, [](AnimPlayer& p) {
        p.playTime = 2.f;  // interval 0.4 s; full size from 0.5 s
        p.doScale = true;
    });
    EXPECT_EQ(sprite->localScale(), glm::vec3(0.f));
    // Steps at frames 7 (0.4375 s) and 14 (0.875 s); the scale changes only at steps.
    for (int f = 1; f <= 6; ++f) frame();
    EXPECT_EQ(sprite->localScale(), glm::vec3(0.f));
    frame();
    EXPECT_EQ(sprite->localScale(), glm::vec3(0.875f));
    for (int f = 8; f <= 13; ++f) frame();
    EXPECT_EQ(sprite->localScale(), glm::vec3(0.875f));
    frame();
    EXPECT_EQ(sprite->localScale(), glm::vec3(1.f));
}

TEST_F(AnimPlayerTest, ShowingAgainAfterASingleRunRestarts) {
    build(5, [](AnimPlayer& p) {
        p.playTime = 1.25f;
        p.doScale = true;
        p.logPlay = true;
        p.logTime = 0.25f;
    });
    for (int f = 0; f < 40; ++f) frame();
    ASSERT_TRUE(player->animComplete);
    ASSERT_EQ(shown(), 3);

    sprite->setActive(false);
    sprite->setActive(true);
    EXPECT_FALSE(player->animComplete);
    EXPECT_TRUE(player->play);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(player->spriteIndex, 1);
    EXPECT_EQ(player->timeIndex, 0.f);
    EXPECT_EQ(player->timeAllIndex, 0.f);
    EXPECT_FALSE(player->logComplete);
    EXPECT_EQ(image->alpha(), 0.f);
    EXPECT_EQ(sprite->localScale(), glm::vec3(0.f));

    // The same run once more: 0.25 s delay (opaque at frame 5), then steps five frames apart.
    for (int f = 1; f <= 10; ++f) frame();
    EXPECT_EQ(shown(), 1);
    for (int f = 11; f <= 20; ++f) frame();
    EXPECT_EQ(shown(), 3);
    EXPECT_TRUE(player->animComplete);
}

// At 1/60 s, whose float sums run high, an interval of 0.05 s is still exactly three frames, and a
// step needs strictly more: every step comes on the fourth frame, not the third.
TEST_F(AnimPlayerTest, StepsAtAFrameTimeThatIsNotABinaryFractionAreFrameExact) {
    build(5, [](AnimPlayer& p) {
        p.playTime = 0.25f;
        p.isLoop = true;
    });
    std::vector<int> changes;
    int last = shown();
    for (int f = 1; f <= 4 * 40; ++f) {
        Engine::get().frame(1 / 60.f);
        if (shown() != last) changes.push_back(f);
        last = shown();
    }
    ASSERT_EQ(changes.size(), 40u);
    for (std::size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(changes[i], int(4 * (i + 1)));
}

}  // namespace
