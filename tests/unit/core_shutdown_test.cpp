// The end of the program: quitting with tweens, routines and sounds running ends cleanly, in one
// order, and nothing left for the static destructors touches freed memory (the sanitizer build
// runs these too).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/anim/Tween.h"
#include "platform/assets/AudioDecode.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Image.h"
#include "tests/unit/audio_fixture.h"

using namespace pb;

namespace {

struct Busy : Component {
    bool* disabled = nullptr;
    Routine forever() {
        for (;;) co_await seconds(0.1f);
    }
    void onDisable() override {
        if (disabled) *disabled = true;
    }
};

// A stage with everything running at once: tweens on a node and an image, a routine, a looping
// sound and a one-shot.
struct Running {
    Node* node = nullptr;
    std::unique_ptr<AudioClip> clip;
    bool disabled = false;

    explicit Running(const std::string& wav) {
        Engine::get().reset();
        auto root = std::make_unique<Node>("root");
        node = root->createChild("busy");
        auto* img = node->addComponent<Image>();
        auto* busy = node->addComponent<Busy>();
        busy->disabled = &disabled;
        auto* src = node->addComponent<AudioSource>();
        Engine::get().setStage(std::move(root));
        Engine::get().frame(1.f / 60);
        audiotest::writeTone(wav, audiotest::kRate);
        clip = loadAudioClipFile(wav);
        src->clip = clip.get();
        src->setLoop(true);
        src->play();
        src->playOneShot(clip.get());
        busy->startRoutine(busy->forever());
        Tween::moveX(node, 100, 5);
        Tween::alpha(img, 0, 5);
        Tween::scale(node, glm::vec3(2), 5);
        Engine::get().frame(1.f / 60);
    }
};

class Shutdown : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Audio::init(true)); }
    audiotest::TempDir tmp;
};

}  // namespace

TEST_F(Shutdown, EndsRoutinesStageTweensStoreAndAudioInOrder) {
    Running r(tmp.file("tone.wav"));
    ASSERT_GT(Tween::activeCount(), 0);
    ASSERT_TRUE(Audio::available());
    Prefs::get().open(tmp.file("prefs.json"));
    Prefs::get().setInt("coinNum", 7);
    Engine::get().shutdown();
    EXPECT_TRUE(r.disabled) << "the stage's hooks ran";
    EXPECT_EQ(Engine::get().stage(), nullptr);
    EXPECT_EQ(Tween::activeCount(), 0);
    EXPECT_FALSE(Prefs::get().dirty()) << "the store was written before the end";
    EXPECT_FALSE(Audio::available());
    Engine::get().shutdown();  // twice is harmless
    Prefs::get().open(tmp.file("prefs.json"));
    EXPECT_EQ(Prefs::get().getInt("coinNum"), 7);
    Prefs::get().openInMemory();
    ASSERT_TRUE(Audio::init(true));
}

// The process exits with everything running, through the same path as closing the window, and
// also without it (the static destructors alone): both exit cleanly.
TEST_F(Shutdown, QuittingWithEverythingRunningExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string wav = tmp.file("tone.wav");
    EXPECT_EXIT(
        {
            Running r(wav);
            tmp.remove();  // the clip is loaded; exit skips the fixture's destructor
            Engine::get().shutdown();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            Running r(wav);
            tmp.remove();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
