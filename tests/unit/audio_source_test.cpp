// AudioSource on the headless loopback device: clip ends, loop passes, loop switched off while
// playing, one-shots beside the own clip, stop, hiding, and a run without a device.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/assets/AudioDecode.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Reflect.h"
#include "tests/unit/audio_fixture.h"

using namespace pb;
using audiotest::kRate;

namespace {

constexpr float kFrame = 1 / 60.f;  // 735 output frames at 44.1 kHz
constexpr int kClipFrames = 22050;  // 0.5 s: exactly 30 frames of 1/60 s

// Each test gets a stage with one node, emitter, carrying one AudioSource, plus two clips whose
// lengths are whole numbers of 1/60 s steps. Sound time moves only when a test calls
// Audio::advance, so the tests can name the exact step at which a clip ends. Audio and Engine are
// process-wide, so SetUp and TearDown both clear what a test may leave behind.
class AudioSourceTest : public ::testing::Test {
  protected:
    // TearDown leaves the device open, so within one process init(true) can meet a device that is
    // already running and still has to return true. The one-shot record is cleared here because
    // the tests compare its exact size.
    void SetUp() override {
        ASSERT_TRUE(Audio::init(true));
        ASSERT_TRUE(Audio::headless());
        Engine::get().reset();
        Audio::clearOneShots();
        auto root = std::make_unique<Node>("root");
        emitter = root->createChild("emitter");
        source = emitter->addComponent<AudioSource>();
        // Moving the unique_ptr hands the tree to the engine without moving the nodes, so emitter
        // and source stay valid until Engine::reset drops the stage.
        Engine::get().setStage(std::move(root));
        clip = makeClip("half.wav", kClipFrames);
        shortClip = makeClip("short.wav", 4410);  // 0.1 s: 6 frames
    }
    // The reset comes first, so the sources go while the clips they point to still exist; the
    // clips are members and die only after TearDown. Master volume is global, and a test that set
    // it to 0 would otherwise pass that on to the next one.
    void TearDown() override {
        Engine::get().reset();
        Audio::clearOneShots();
        Audio::setMasterVolume(1);
    }

    // Writes a tone, loads it and prepares it up front, so that decoding plays no part in the
    // test. The fixture owns the clip; the returned pointer survives growth of the vector, since
    // only the unique_ptrs move. A gtest ASSERT cannot be used in a function that returns a value,
    // so after a failed load the test carries on with a null clip.
    AudioClip* makeClip(const std::string& name, int frames, int channels = 1) {
        audiotest::writeTone(dir.file(name), frames, channels);
        clips.push_back(loadAudioClipFile(dir.file(name)));
        EXPECT_TRUE(clips.back() && Audio::prepare(clips.back().get())) << name;
        return clips.back().get();
    }
    // Makes n separate advances, not one long one. Each is worth 735 output frames, so 6 of them
    // cover the short clip (4410) and 30 the long one (22050).
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Audio::advance(kFrame);
    }

    // Declared before clips, so it is destroyed after them: the files outlive the clips loaded
    // from them.
    audiotest::TempDir dir;
    std::vector<std::unique_ptr<AudioClip>> clips;
    Node* emitter = nullptr;
    AudioSource* source = nullptr;
    AudioClip* clip = nullptr;
    AudioClip* shortClip = nullptr;
};

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthAndNotBefore) {
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    source->clip = clip;
    source->play();
    EXPECT_TRUE(source->isPlaying());
    // 29 * 735 = 21315 frames, 735 short of the end; the next step reaches 22050 exactly.
    frames(29);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    frames(5);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    source->clip = clip;
    source->play();
    frames(20);
    source->play();
    // Had play() carried on from step 20, the clip would have ended 10 steps later. Still sounding
    // after 29 shows that it began again.
    frames(29);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OddFrameTimesAddUpExactly) {
    // 459.9 frames an advance: the fractions carry over, so the clip's 22050 frames are done at
    // the 48th advance (22075.2 frames); dropping them would take a 49th (48 * 459 = 22032).
    const float dt = 459.9f / kRate;
    source->clip = clip;
    source->play();
    // 47 * 459.9 = 21615.3 frames, short of 22050 with or without the fractions. Only the next
    // advance tells the two apart.
    for (int i = 0; i < 47; ++i) Audio::advance(dt);
    EXPECT_TRUE(source->isPlaying());
    Audio::advance(dt);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipKeepsPlaying) {
    source->clip = clip;
    source->setLoop(true);
    source->play();
    // 127 steps: four whole passes and 7 steps into the fifth.
    frames(30 * 4 + 7);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
}

TEST_F(AudioSourceTest, LoopOffWhilePlayingEndsAtTheEndOfThePass) {
    source->clip = clip;
    source->setLoop(true);
    source->play();
    frames(30 + 10);  // into the second pass
    source->setLoop(false);
    // The second pass began at step 30 and loop went off at step 40, so 20 steps of it remain: 19
    // leave it sounding and one more ends it, with no third pass.
    frames(19);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopOnWhilePlayingCarriesOn) {
    source->clip = clip;
    source->play();
    frames(10);
    source->setLoop(true);
    // 70 steps in all, well past step 30, where the clip would have ended had the loop come too
    // late to count.
    frames(60);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsAreRecordedAndLeaveTheOwnClipAlone) {
    source->clip = clip;
    source->setLoop(true);
    source->play();
    frames(3);
    source->playOneShot(shortClip, 0.5f);
    source->playOneShot(shortClip);

    ASSERT_EQ(Audio::oneShots().size(), 2u);
    EXPECT_EQ(Audio::oneShots()[0].source, source);
    EXPECT_EQ(Audio::oneShots()[0].clip, shortClip);
    EXPECT_EQ(source->clip, clip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->anyOneShotPlaying());

    // Both one-shots began at the same moment, so both last 6 steps from here. The own clip, 3
    // steps ahead of them, loops on.
    frames(5);
    EXPECT_TRUE(source->anyOneShotPlaying());
    frames(1);
    EXPECT_FALSE(source->anyOneShotPlaying());
    EXPECT_TRUE(source->isPlaying());

    Audio::clearOneShots();
    EXPECT_TRUE(Audio::oneShots().empty());
}

TEST_F(AudioSourceTest, OneShotAloneIsNotTheOwnClip) {
    source->playOneShot(shortClip);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->anyOneShotPlaying());
    EXPECT_EQ(source->clip, nullptr);
    source->playOneShot(nullptr);  // nothing to play, nothing recorded
    EXPECT_EQ(Audio::oneShots().size(), 1u);
}

TEST_F(AudioSourceTest, OneShotsOfOtherSourcesDoNotCount) {
    AudioSource* other = emitter->parent()->createChild("other")->addComponent<AudioSource>();
    other->playOneShot(shortClip);
    EXPECT_FALSE(source->anyOneShotPlaying());
    EXPECT_TRUE(other->anyOneShotPlaying());
}

TEST_F(AudioSourceTest, MoreOneShotsThanVoicesAllGetRecorded) {
    for (int i = 0; i < 40; ++i) source->playOneShot(i % 2 ? clip : shortClip);
    EXPECT_EQ(Audio::oneShots().size(), 40u);
    EXPECT_TRUE(source->anyOneShotPlaying());
    // The long clip lasts 30 steps, so after 31 no one-shot may sound, including any of the 40
    // that had to give way or wait.
    frames(31);
    EXPECT_FALSE(source->anyOneShotPlaying());
}

TEST_F(AudioSourceTest, StopEndsTheOwnClipButOneShotsRingOut) {
    source->clip = clip;
    source->setLoop(true);
    source->play();
    source->playOneShot(shortClip);
    frames(2);
    // Only 2 of the short clip's 6 steps have passed, so the one-shot is still due to sound after
    // the stop.
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->anyOneShotPlaying());
    frames(60);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, HidingSilencesEverythingAndHiddenSourcesStayQuiet) {
    source->clip = clip;
    source->play();
    source->playOneShot(clip);
    frames(2);
    // Unlike stop(), hiding the node ends the one-shots too. Both sounds had 28 steps left, so
    // they cannot have ended by themselves.
    emitter->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->anyOneShotPlaying());

    source->play();
    source->playOneShot(shortClip);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->anyOneShotPlaying());
    // The one entry is from before the node was hidden; a one-shot asked of a hidden source is not
    // recorded.
    EXPECT_EQ(Audio::oneShots().size(), 1u);

    emitter->setActive(true);
    source->play();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeSoundsEachTimeTheNodeIsShown) {
    auto* n = emitter->parent()->createChild("auto");
    // Hidden before the component is added, so clip and playOnAwake are in place by the time the
    // node is first shown.
    n->setActive(false);
    auto* a = n->addComponent<AudioSource>();
    a->clip = shortClip;
    a->playOnAwake = true;
    EXPECT_FALSE(a->isPlaying());
    n->setActive(true);
    EXPECT_TRUE(a->isPlaying());
    frames(6);
    EXPECT_FALSE(a->isPlaying());
    n->setActive(false);
    n->setActive(true);
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipStopsTheOldOne) {
    source->clip = clip;
    source->play();
    source->clip = nullptr;
    // No time has passed since the first play(), so only this call can have ended the old clip.
    source->play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeStaysWithinZeroAndOne) {
    // NaN has a case of its own because every ordered comparison with it is false, so a plain
    // clamp would let it through; it has to come out as 0.
    struct Case {
        float set, expect;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.f}, {-2.f, 0.f}, {std::nanf(""), 0.f}};
    for (auto c : cases) {
        source->setVolume(c.set);
        EXPECT_FLOAT_EQ(source->volume, c.expect) << c.set;
    }
    Audio::setMasterVolume(0);
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0.f);
    Audio::setMasterVolume(-1);
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0.f);
}

TEST_F(AudioSourceTest, DestroyedSourceLeavesNoDanglingRecord) {
    auto* n = emitter->parent()->createChild("gone");
    auto* a = n->addComponent<AudioSource>();
    a->playOneShot(shortClip);
    ASSERT_EQ(Audio::oneShots().size(), 1u);
    Engine::get().reset();  // drops the stage and its sources
    // The record outlives the source, so its source pointer is nulled when the source dies. The
    // clip belongs to the fixture and is still there.
    EXPECT_EQ(Audio::oneShots()[0].source, nullptr);
    EXPECT_EQ(Audio::oneShots()[0].clip, shortClip);
}

TEST_F(AudioSourceTest, StereoClipsPlayToTheirEnd) {
    // 4410 frames are 8820 samples in stereo. The length counts frames, so the clip ends after 6
    // steps like the mono one, not after 12.
    AudioClip* stereo = makeClip("stereo.wav", 4410, 2);
    source->clip = stereo;
    source->play();
    frames(5);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, RegisteredFieldsAndProperties) {
    const ComponentType* t = TypeRegistry::get().find("AudioSource");
    ASSERT_NE(t, nullptr);
    source->clip = clip;
    // Setting the field by name has to show in loop(), and "playing" has to follow the play and
    // stop calls made by name.
    t->field("loop")->on(source).set(Value(true));
    EXPECT_TRUE(source->loop());
    t->field("volume")->on(source).set(Value(0.5f));
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    t->call(source, "play", {});
    EXPECT_TRUE(t->field("playing")->on(source).get().toBool());
    t->call(source, "stop", {});
    EXPECT_FALSE(t->field("playing")->on(source).get().toBool());
    EXPECT_EQ(t->field("clip")->on(source).get().toObject(), clip);
    EXPECT_NE(t->field("playOnAwake"), nullptr);
}

// With the device opened later (the window opens it after its first frame), what was asked to
// sound until then starts when it opens; what was stopped or hidden meanwhile does not.
TEST_F(AudioSourceTest, PlaysBeforeTheDeviceOpensStartWhenItDoes) {
    // SetUp has already opened a device; from here until openNow() none is available, but one is
    // promised.
    Audio::openLater(true);
    ASSERT_FALSE(Audio::available());
    ASSERT_TRUE(Audio::opensLater());
    Node* other = emitter->parent()->createChild("other");
    auto* stopped = other->addComponent<AudioSource>();
    source->clip = clip;
    source->setLoop(true);
    source->play();
    source->playOneShot(shortClip);
    stopped->clip = clip;
    stopped->play();
    stopped->stop();
    EXPECT_TRUE(source->isPlaying());  // as far as the game can tell
    EXPECT_TRUE(source->anyOneShotPlaying());
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_EQ(Audio::oneShots().size(), 1u);

    ASSERT_TRUE(Audio::openNow());
    EXPECT_TRUE(Audio::available());
    EXPECT_FALSE(Audio::opensLater());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    EXPECT_TRUE(source->anyOneShotPlaying());
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_EQ(Audio::oneShots().size(), 1u);  // recorded once, when it was asked for
    // Two passes of the loop, and far more than the one-shot's 6 steps, counted from the opening
    // of the device.
    frames(30 * 2);
    EXPECT_TRUE(source->isPlaying());  // still looping
    EXPECT_FALSE(source->anyOneShotPlaying());
}

// A clip is decoded when it first plays; one whose file no longer decodes then plays nothing and
// says so once, not at every press.
TEST_F(AudioSourceTest, ClipsDecodeWhenFirstPlayed) {
    audiotest::writeTone(dir.file("lazy.wav"), 4410);
    auto lazy = loadAudioClipFile(dir.file("lazy.wav"));
    ASSERT_TRUE(lazy);
    // Loading fills in the length but leaves the buffer at 0; the first play() creates it.
    EXPECT_EQ(lazy->alBuffer, 0u);
    EXPECT_FLOAT_EQ(lazy->length, 0.1f);
    source->clip = lazy.get();
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NE(lazy->alBuffer, 0u);

    audiotest::writeTone(dir.file("spoilt.wav"), 4410);
    auto spoilt = loadAudioClipFile(dir.file("spoilt.wav"));
    ASSERT_TRUE(spoilt);
    // The temporary stream closes at the end of this statement, so the file is already spoilt when
    // play() first tries to decode it.
    std::ofstream(dir.file("spoilt.wav"), std::ios::binary | std::ios::trunc) << "not a sound";
    pb::Log::setEcho(false);
    pb::Log::clearMemory();
    auto warnings = [] {
        int n = 0;
        for (const auto& e : pb::Log::entries())
            n += e.level == pb::LogLevel::Warning && e.text.starts_with("audio: cannot read");
        return n;
    };
    // The lazy clip is still sounding here, so the failed play() must also leave the old clip
    // stopped.
    source->clip = spoilt.get();
    source->play();
    EXPECT_FALSE(source->isPlaying());
    source->playOneShot(spoilt.get());
    source->play();
    EXPECT_FALSE(source->anyOneShotPlaying());
    // Three attempts, two by play() and one by playOneShot(), share a single warning.
    EXPECT_EQ(warnings(), 1);
    pb::Log::setEcho(true);
}

// Without a device nothing sounds, nothing breaks, and the one-shot record still holds; a clip
// loaded before the device went away plays again once there is one.
TEST_F(AudioSourceTest, NoDeviceThenADeviceAgain) {
    Audio::shutdown();
    ASSERT_FALSE(Audio::available());
    source->clip = clip;
    source->setLoop(true);
    source->setVolume(0.5f);
    source->play();
    source->playOneShot(shortClip);
    Audio::advance(kFrame);
    // With no opening promised, play() does not count as playing, unlike after openLater().
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->anyOneShotPlaying());
    EXPECT_EQ(Audio::oneShots().size(), 1u);
    EXPECT_TRUE(source->loop());

    audiotest::writeTone(dir.file("late.wav"), 100);
    auto late = loadAudioClipFile(dir.file("late.wav"));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->alBuffer, 0u);
    EXPECT_EQ(late->frames, 100);

    ASSERT_TRUE(Audio::init(true));
    source->play();
    EXPECT_TRUE(source->isPlaying());
    frames(30 * 3);
    EXPECT_TRUE(source->isPlaying());  // still looping, on a fresh buffer
    // Loop has to go off first, or the 100-frame clip would repeat and never end; without it, one
    // step of 735 frames is more than enough.
    source->setLoop(false);
    source->clip = late.get();
    source->play();
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
