// Going to the background: the app may be ended there without another word, so what is pending
// in the store is on disk at once, and the audio stands still until the app comes back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/AudioSource.h"
#include "platform/core/Platform.h"
#include "platform/core/Prefs.h"

using namespace pb;
namespace fs = std::filesystem;

TEST(Background, WritesPendingPreferencesAtOnceAndPausesAudio) {
    const fs::path dir =
        fs::temp_directory_path() / ("prankbox-background-test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    Prefs::get().open(file.string());
    Prefs::get().setInt("smokeCoinNum", 42);
    ASSERT_TRUE(Prefs::get().dirty());

    Platform::enterBackground();
    EXPECT_TRUE(Platform::inBackground());
    EXPECT_TRUE(Audio::paused());
    EXPECT_FALSE(Prefs::get().dirty());
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_NE(text.str().find("\"smokeCoinNum\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("42"), std::string::npos) << text.str();

    Platform::enterForeground();
    EXPECT_FALSE(Platform::inBackground());
    EXPECT_FALSE(Audio::paused());

    Prefs::get().openInMemory();
    fs::remove_all(dir);
}
