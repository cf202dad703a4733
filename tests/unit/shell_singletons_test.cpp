// The managers' accessors: with none live every caller gets a stand-in that does nothing and
// keeps nothing, and the sound switch reaches the player without the player knowing its owner.
#include <gtest/gtest.h>

#include <memory>

#include "app/Registration.h"
#include "host/Constant.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "shell/AudioManager.h"
#include "shell/GameManager.h"
#include "shell/PanelManager.h"

using namespace pb;

namespace {

// Each test starts with a reset engine, in-memory preferences and an empty log, so a trace found
// later comes from the test's own calls. One test calls the accessors while all four instance
// pointers are null and looks for leftovers in later reads, the preferences and the log. The other
// puts real components on a stage and flips voiceSwtich, using the source's loop flag to tell
// whether PlayVoiceByClip reached it.
class Singletons : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAllTypes();
        Engine::get().reset();
        Prefs::get().openInMemory();
        Log::clearMemory();
    }
    void TearDown() override { Engine::get().reset(); }

    static bool logged(LogLevel level, const std::string& text) {
        // Level and whole text must both match exactly; a line that merely contains the text does
        // not count.
        for (const auto& e : Log::entries())
            if (e.level == level && e.text == text) return true;
        return false;
    }
};

TEST_F(Singletons, StandInsDoNothingAndKeepNothing) {
    ASSERT_EQ(AudioManager::instance, nullptr);
    ASSERT_EQ(GameManager::instance, nullptr);
    ASSERT_EQ(PanelManager::instance, nullptr);
    ASSERT_EQ(Constant::instance, nullptr);

    // A source handed to the stand-in player stays silent.
    auto root = std::make_unique<Node>("root");
    auto* source = root->createChild("source")->addComponent<AudioSource>();
    Engine::get().setStage(std::move(root));
    AudioManager::get().PlayVoiceByClip(nullptr, source, true);
    // The call passed true for looping, and with a real player that sets loop() even for a null
    // clip, so false here means the source was not touched.
    EXPECT_FALSE(source->loop());
    clickSound();
    AudioManager::get().StopVoice();

    // Writes into the settings stand-in do not outlast the next look; coins go nowhere.
    GameManager::get().voiceSwtich = false;
    GameManager::get().shakeSwtich = false;
    // This is a fresh get() after the write, so it must read true again although false was just
    // stored.
    EXPECT_TRUE(GameManager::get().voiceSwtich);
    EXPECT_TRUE(GameManager::get().shakeSwtich);
    GameManager::get().SetSmokeCoin(500);
    EXPECT_EQ(GameManager::get().smokeCoinNum, 0);
    EXPECT_FALSE(Prefs::get().hasKey("smokeCoinNum"));

    PanelManager::get().OpenPanel(PanelType::GunMenuPanel, 2);
    EXPECT_TRUE(logged(LogLevel::Error, "未注册的面板：GunMenuPanel"));
    EXPECT_EQ(PanelManager::get().nowOpenPanel, PanelType::无);

    bool ran = false;
    Constant::get().openVideo([&] { ran = true; });
    Constant::get().runRewardEvent();
    Constant::get().changeState(3);
    // The callback given to openVideo must run neither at once nor through runRewardEvent.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(logged(LogLevel::Log, "changeState3"));
}

TEST_F(Singletons, TheSoundSwitchSilencesThePlayer) {
    auto root = std::make_unique<Node>("root");
    GameManager* gm = root->createChild("GameManager")->addComponent<GameManager>();
    Node* player = root->createChild("AudioManager");
    auto* shared = player->addComponent<AudioSource>();
    player->addComponent<AudioManager>();
    auto* own = root->createChild("own")->addComponent<AudioSource>();
    Engine::get().setStage(std::move(root));
    ASSERT_EQ(GameManager::instance, gm);

    gm->voiceSwtich = false;
    AudioManager::get().PlayVoiceByClip(nullptr, own, true);
    EXPECT_FALSE(own->loop());
    EXPECT_TRUE(logged(LogLevel::Log, "已关闭音效"));

    gm->voiceSwtich = true;
    AudioManager::get().PlayVoiceByClip(nullptr, own, true);
    // Only the switch differs from the refused call above, so the flag now being set is due to it
    // alone.
    EXPECT_TRUE(own->loop());
    // The player's own source is the one on its node, not the one passed in.
    EXPECT_EQ(AudioManager::get().thisSource, shared);
}

}  // namespace
