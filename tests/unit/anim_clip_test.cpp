// Clip animation: sampling of every property kind, events as their times are crossed, looping,
// the end of a clip and what its handlers may do.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/ClipAnimation.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/assets/Asset.h"
#include "platform/ui/Text.h"
#include "tests/unit/ui_stage.h"

using namespace pb;
using pbtest::StageTest;

namespace {

// Builds small clips as plain values, hands them to a ClipAnimation on a stage node and checks
// what the node, its components and the player report. The sampling tests mostly start a clip with
// play and then call sample at a chosen time, so they test values apart from the passing of time.
// The playing tests step update instead, and their clips append to a shared log string, which
// shows the order of events and ends as well as their number. A clip has to be in anim->clips
// before play can find it by name, and go brings the stage up before anything is played.
AnimTrack track(std::string prop, std::vector<AnimKey> keys, bool step = false) {
    AnimTrack t;
    t.property = std::move(prop);
    t.keys = std::move(keys);
    t.step = step;
    return t;
}

// Sets no events or end handlers; ClipPlaying's logged adds those on top.
AnimClip clipOf(std::string name, float length, bool loop, std::vector<AnimTrack> tracks = {}) {
    AnimClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    c.tracks = std::move(tracks);
    return c;
}

}  // namespace

class ClipSampling : public StageTest {};

TEST_F(ClipSampling, EveryPropertyKind) {
    // One row of the table: the track under test, the time to sample at, and a reader that fetches
    // the one number to compare. The readers take the node as an argument because the table is
    // built before the node exists.
    struct Case {
        const char* what;
        AnimTrack track;
        float t;
        std::function<float(Node*)> read;
        float expected;
    };
    auto x = [](Node* n) { return n->localPosition().x; };
    auto y = [](Node* n) { return n->localPosition().y; };
    auto z = [](Node* n) { return n->localPosition().z; };
    auto img = [](Node* n) { return n->getComponent<Image>(); };
    // The expected values follow from the keys. A quarter of the way from 0 to 100 is 25, and
    // halfway from (0, 0) to (100, -50) gives y = -25. Times outside the keys take the nearest
    // key's value, so 0.2 gives 10 when the first key is at 0.5. A stepped track keeps the earlier
    // key until the next one is reached: 0 at 0.99 and 100 at 1. A colour given as a vec3 counts
    // in 0 to 255, so halfway to 255 reads as 0.5.
    const std::vector<Case> cases = {
        {"x halfway", track("position.x", {{0, 0.f}, {1, 100.f}}), 0.25f, x, 25},
        {"integer keys", track("position.y", {{0, 0}, {1, 10}}), 0.5f, y, 5},
        {"before the first key", track("position.x", {{0.5f, 10.f}, {1, 20.f}}), 0.2f, x, 10},
        {"after the last key", track("position.x", {{0, 10.f}, {1, 20.f}}), 2.5f, x, 20},
        {"unsorted keys", track("position.x", {{1, 100.f}, {0, 0.f}}), 0.5f, x, 50},
        {"vec2 keeps z", track("position", {{0, glm::vec2(0)}, {1, glm::vec2(100, -50)}}), 0.5f, y,
         -25},
        {"vec2 keeps z (z)", track("position", {{0, glm::vec2(0)}, {1, glm::vec2(100, -50)}}), 0.5f,
         z, 7},
        {"vec3", track("position", {{0, glm::vec3(0)}, {1, glm::vec3(0, 0, 10)}}), 0.5f, z, 5},
        {"step holds", track("position.x", {{0, 0.f}, {1, 100.f}}, true), 0.99f, x, 0},
        {"step reaches", track("position.x", {{0, 0.f}, {1, 100.f}}, true), 1.f, x, 100},
        {"rotation number is z", track("rotation", {{0, 0.f}, {1, 90.f}}), 0.5f,
         [](Node* n) { return n->localEuler().z; }, 45},
        {"uniform scale", track("scale", {{0, 1.f}, {1, 3.f}}), 0.5f,
         [](Node* n) { return n->localScale().z; }, 2},
        {"colour", track("color", {{0, Color{0, 0, 0, 1}}, {1, Color{1, 1, 1, 1}}}), 0.5f,
         [&](Node* n) { return img(n)->color.g; }, 0.5f},
        {"colour from text", track("color", {{0, "#000000"}, {1, "#ffffff"}}), 0.5f,
         [&](Node* n) { return img(n)->color.b; }, 0.5f},
        {"colour as 8-bit rgb", track("color", {{0, glm::vec3(0)}, {1, glm::vec3(255, 0, 0)}}),
         0.5f, [&](Node* n) { return img(n)->color.r; }, 0.5f},
        {"alpha", track("alpha", {{0, 1.f}, {1, 0.f}}), 0.25f,
         [&](Node* n) { return img(n)->color.a; }, 0.75f},
        {"fill", track("fill", {{0, 0.f}, {1, 1.f}}), 0.5f,
         [&](Node* n) { return img(n)->fillAmount; }, 0.5f},
    };
    // The colour, alpha and fill readers use this node's Image without a null check, and nothing
    // in this test adds one, so the node must come from rect with its Image already there.
    Node* n = rect(canvas, "target", {0, 0}, {10, 10});
    auto* anim = n->addComponent<ClipAnimation>();
    go();
    for (const Case& c : cases) {
        // Clears the position left by the previous case and puts z at 7. The vec2 case needs that
        // value: its track has no z, so reading 7 afterwards proves that z was left alone.
        n->setLocalPosition({0, 0, 7});
        AnimClip clip = clipOf("c", 3, false, {c.track});
        // play() sorts the keys; sample through it for the unsorted case.
        anim->clips = {clip};
        anim->play("c");
        // Samples the copy held in anim->clips, not the local clip. The local one keeps its keys
        // in the order they were written, so the unsorted case would not be tested properly with
        // it.
        anim->sample(anim->clips[0], c.t);
        EXPECT_NEAR(c.read(n), c.expected, 1e-4) << c.what;
    }
}

TEST_F(ClipSampling, TargetsOtherNodesAndComponents) {
    Node* self = rect(canvas, "self", {0, 0}, {10, 10}, false);
    Node* label = rect(self, "label", {0, 0}, {10, 10}, false);
    Text* text = label->addComponent<Text>();
    Node* world = rect(self, "world", {0, 0}, {10, 10}, false);
    auto* sprite = world->addComponent<SpriteRenderer>();
    Node* blink = rect(self, "blink", {0, 0}, {10, 10});
    auto* anim = self->addComponent<ClipAnimation>();
    AnimTrack a = track("alpha", {{0, 1.f}, {1, 0.f}});
    // A track with a node set drives that node instead of the one carrying the ClipAnimation. Here
    // the three tracks all point at children of self. The same property names also reach other
    // components: alpha and color act on a Text and a SpriteRenderer as they did on an Image
    // above.
    a.node = label;
    AnimTrack c = track("color", {{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 1}}});
    c.node = world;
    // Booleans cannot be blended, so this track behaves like a stepped one although step is left
    // false. The samples at 0.5, 0.79 and 0.8 show that a key counts from exactly its own time on.
    AnimTrack shown = track("active", {{0, true}, {0.5f, false}, {0.8f, true}});
    shown.node = blink;
    anim->clips = {clipOf("c", 1, false, {a, c, shown})};
    go();
    anim->play("c");
    anim->sample(anim->clips[0], 0.5f);
    EXPECT_NEAR(text->color.a, 0.5f, 1e-5);
    EXPECT_NEAR(sprite->color.r, 0.5f, 1e-5);
    EXPECT_FALSE(blink->activeSelf());  // the key at 0.5 is reached
    anim->sample(anim->clips[0], 0.79f);
    EXPECT_FALSE(blink->activeSelf());  // held, not blended
    anim->sample(anim->clips[0], 0.8f);
    EXPECT_TRUE(blink->activeSelf());
}

TEST_F(ClipSampling, SpriteFromPicturePath) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "pb_anim_pictures";
    fs::create_directories(dir);
    // Two of the three names used by the track get a file. The third, anim_missing, is left out on
    // purpose for the last check.
    for (const char* name : {"anim_frame_a", "anim_frame_b"})
        std::ofstream(dir / (std::string(name) + ".svg"))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"></svg>";
    std::string oldLayout = Resources::layoutDir(), oldGenerated = Resources::generatedDir();
    // Points the layout root at the temporary folder so that the bare names in the keys resolve to
    // the files just written. The generated root is passed back unchanged.
    Resources::setRoots(dir.string(), oldGenerated);

    Node* n = rect(canvas, "flip", {0, 0}, {10, 10});
    auto* anim = n->addComponent<ClipAnimation>();
    // Even with interpolation asked for, pictures switch at their keys.
    anim->clips = {clipOf(
        "c", 1, false,
        {track("sprite", {{0, "anim_frame_a"}, {0.5f, "anim_frame_b"}, {0.9f, "anim_missing"}})})};
    go();
    anim->play("c");
    // No update has run yet, so this sprite was set by play itself, which applies the clip at time
    // 0.
    Picture* a = n->getComponent<Image>()->sprite;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->path(), "anim_frame_a");
    anim->update(0.6f);
    ASSERT_NE(n->getComponent<Image>()->sprite, nullptr);
    EXPECT_EQ(n->getComponent<Image>()->sprite->path(), "anim_frame_b");
    anim->rewind();
    // Rewinding applies the first key at once, without an update. Comparing pointers also shows
    // that the same path gives the same Picture object again.
    EXPECT_EQ(n->getComponent<Image>()->sprite, a);
    anim->update(0.95f);  // no such picture: nothing drawn
    EXPECT_EQ(n->getComponent<Image>()->sprite, nullptr);

    // The roots are static state shared by the whole process, so they go back to their old values
    // before the folder is deleted; tests that run later would otherwise look for pictures there.
    Resources::setRoots(oldLayout, oldGenerated);
    fs::remove_all(dir);
}

// ---- playing: events, loops, ends --------------------------------------------------------------

class ClipPlaying : public StageTest {
  protected:
    ClipAnimation* anim = nullptr;
    Node* n = nullptr;
    // Events and ends write to the same string, each entry closed by a space, so one comparison
    // checks order, repeats and omissions together.
    std::string log;

    // The base fixture is set up first because canvas belongs to it. go is left to the tests, so
    // that they can fill in clips and playOnStart beforehand.
    void SetUp() override {
        StageTest::SetUp();
        n = rect(canvas, "target", {0, 0}, {10, 10});
        anim = n->addComponent<ClipAnimation>();
    }
    // A clip of length 1 moving x from 0 to 100, logging its events and its end.
    AnimClip logged(const char* name, bool loop, std::vector<float> eventTimes) {
        AnimClip c = clipOf(name, 1, loop, {track("position.x", {{0, 0.f}, {1, 100.f}})});
        for (float t : eventTimes) {
            AnimEvent e;
            e.time = t;
            // Labels an event by clip name and hundredths of a second, so the event at 0.5 in clip
            // "c" logs "c@50 ". Rounding keeps a time such as 0.7, which a float cannot hold
            // exactly, from being labelled one too low.
            std::string tag = std::string(name) + "@" + std::to_string(std::lround(t * 100));
            // The tag is captured by value because the handler runs long after this local string
            // has gone; this stays valid as the fixture outlives the playing.
            e.call.push_back([this, tag] { log += tag + " "; });
            c.events.push_back(e);
        }
        std::string tag = std::string(name) + ".end ";
        c.onEnd.push_back([this, tag] { log += tag; });
        return c;
    }
};

TEST_F(ClipPlaying, EventsLoopsAndEnds) {
    struct Case {
        const char* what;
        bool loop;
        std::vector<float> steps;  // update times after play
        const char* expectedLog;
        // An empty string means that no clip is left playing, and the isPlaying check below is
        // derived from it.
        const char* stillPlaying;
        float time, x;
    };
    // An update fires the events after the old time up to and including the new one. Stepping by
    // 0.5 lands on the middle event and fires it, and the next step of 0.25 does not repeat it. In
    // a loop, 0.75 then 0.5 makes 1.25: the event at 1 fires, the clip wraps, the event at 0
    // fires, and 0.25 remains. Landing exactly on 1 also wraps straight away, so the time reads 0,
    // not 1. A clip that does not loop stops at 1 and ignores further updates.
    const Case cases[] = {
        {"play fires time 0 only", false, {}, "c@0 ", "c", 0, 0},
        {"crossing, not revisiting", false, {0.5f, 0.25f}, "c@0 c@50 ", "c", 0.75f, 75},
        {"end: clamps, fires the last event, ends once",
         false,
         {0.6f, 0.6f, 0.6f},
         "c@0 c@50 c@100 c.end ",
         "",
         1,
         100},
        {"one long frame", false, {5}, "c@0 c@50 c@100 c.end ", "", 1, 100},
        {"loop wraps and fires each pass",
         true,
         {0.75f, 0.5f},
         "c@0 c@50 c@100 c@0 ",
         "c",
         0.25f,
         25},
        {"loop across several passes",
         true,
         {2.6f},
         "c@0 c@50 c@100 c@0 c@50 c@100 c@0 c@50 ",
         "c",
         0.6f,
         60},
        {"loop never ends", true, {1, 1}, "c@0 c@50 c@100 c@0 c@50 c@100 c@0 ", "c", 0, 0},
    };
    go();
    for (const Case& c : cases) {
        log.clear();
        anim->clips = {logged("c", c.loop, {0, 0.5f, 1})};
        // The same component serves all the cases, and a looping one leaves its clip running. play
        // starts again from time 0, which is why the expected logs begin with c@0.
        ASSERT_TRUE(anim->play("c"));
        for (float dt : c.steps) anim->update(dt);
        EXPECT_EQ(log, c.expectedLog) << c.what;
        EXPECT_EQ(anim->playingClip(), c.stillPlaying) << c.what;
        EXPECT_EQ(anim->isPlaying(), !std::string(c.stillPlaying).empty()) << c.what;
        EXPECT_NEAR(anim->time(), c.time, 1e-4) << c.what;
        EXPECT_NEAR(n->localPosition().x, c.x, 1e-3) << c.what;
    }
}

TEST_F(ClipPlaying, HandlersMayStopOrChainClips) {
    AnimClip a = logged("a", false, {0.5f, 0.7f});
    // Added behind the logging handler of the same event, so "a@50 " is written before the clip is
    // stopped.
    a.events[0].call.push_back([this] { anim->stop(); });
    AnimClip b = logged("b", false, {});
    b.onEnd.push_back([this] { anim->play("c"); });
    AnimClip c = logged("c", true, {});
    // The clips are copied here, so the extra handlers have to be attached before this line.
    anim->clips = {a, b, c};
    go();

    anim->play("a");
    anim->update(0.8f);  // stopped at 0.5: the event at 0.7 and the end never run
    EXPECT_EQ(log, "a@50 ");
    EXPECT_EQ(anim->playingClip(), "");
    // The position is 80, not 50: the values for the full step to 0.8 are applied even though the
    // handler stopped the clip at the event at 0.5.
    EXPECT_NEAR(n->localPosition().x, 80, 1e-3);  // stays where it stopped

    log.clear();
    anim->play("b");
    anim->update(1);
    EXPECT_EQ(log, "b.end ");
    EXPECT_EQ(anim->playingClip(), "c");  // the end handler chained the next clip
    // b finished at 100, so reading 0 shows that c's first values were applied and that b's final
    // ones did not overwrite them after the handler returned.
    EXPECT_NEAR(n->localPosition().x, 0, 1e-3);
}

TEST_F(ClipPlaying, PlayRewindStopAndUnknownClips) {
    anim->clips = {logged("a", false, {}), logged("b", false, {})};
    go();
    EXPECT_FALSE(anim->play("nope"));
    EXPECT_EQ(anim->playingClip(), "");

    anim->play("a");
    anim->update(0.5f);
    anim->rewind();
    EXPECT_NEAR(n->localPosition().x, 0, 1e-3);
    EXPECT_TRUE(anim->isPlaying("a"));
    EXPECT_FALSE(anim->isPlaying("b"));
    // Counts from the rewound time: 0 + 0.25 gives 25, where going on from 0.5 would give 75.
    // Rewinding therefore moves the time without stopping the clip.
    anim->update(0.25f);
    EXPECT_NEAR(n->localPosition().x, 25, 1e-3);

    EXPECT_FALSE(anim->play("nope"));  // an unknown name leaves the clip playing
    EXPECT_EQ(anim->playingClip(), "a");

    anim->stop();
    // Has no effect on a stopped clip; had it still been playing, x would have moved on to 50.
    anim->update(0.25f);
    EXPECT_NEAR(n->localPosition().x, 25, 1e-3);
    anim->play("a");  // again from the start
    EXPECT_NEAR(n->localPosition().x, 0, 1e-3);
    EXPECT_EQ(anim->time(), 0);
}

TEST_F(ClipPlaying, PlayOnStartInTheFrameLoop) {
    anim->clips = {logged("idle", true, {})};
    // Names the clip to start by itself and is set before go, since the start happens in the first
    // frame.
    anim->playOnStart = "idle";
    go();
    EXPECT_EQ(anim->playingClip(), "");  // first-frame step, not at creation
    frame(0.25f);                        // started, then updated in the same frame
    EXPECT_EQ(anim->playingClip(), "idle");
    EXPECT_NEAR(n->localPosition().x, 25, 1e-3);
    n->setActive(false);  // hidden: no updates
    frame(0.25f);
    // Two frames of 0.25 would have brought the time to 0.5, so an unchanged 0.25 shows that the
    // hidden frame was not counted.
    EXPECT_NEAR(anim->time(), 0.25f, 1e-4);
}
