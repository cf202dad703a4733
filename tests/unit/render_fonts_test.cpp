// Which font texts are drawn with: $PRANKBOX_FONT when it names a usable font and the system's
// lookup otherwise, fontconfig's answer remembered between runs, one open face per font file.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/assets/Fonts.h"
#include "platform/core/Log.h"

using namespace pb;

namespace {

// Sets an environment variable for one test and puts it back afterwards.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class FontsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("prankbox-fonts-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        Log::setEcho(false);
        Log::clearMemory();
        // What the system gives without any of this test's settings.
        EnvVar font("PRANKBOX_FONT", std::nullopt), bold("PRANKBOX_FONT_BOLD", std::nullopt);
        EnvVar cache("PRANKBOX_FONT_CACHE", "");
        Fonts::forget();
        system_ = Fonts::face();
        systemBold_ = Fonts::face(true);
        Fonts::forget();
    }
    void TearDown() override {
        Fonts::forget();
        Log::setEcho(true);
        std::filesystem::remove_all(dir_);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    static int warningsAbout(const std::string& what) {
        int n = 0;
        for (const auto& e : Log::entries())
            n += e.level == LogLevel::Warning && e.text.find(what) != std::string::npos;
        return n;
    }

    std::filesystem::path dir_;
    FontFace system_, systemBold_;
};

// A PRANKBOX_FONT that cannot be used says so and leaves the normal lookup in charge.
TEST_F(FontsTest, BadFontVariableFallsBackToTheSystemFont) {
    if (system_.file.empty()) GTEST_SKIP() << "no font installed";
    std::ofstream(file("notes.ttf")) << "not a font at all";
    const std::string cases[] = {file("missing.ttf"), file("notes.ttf"), file("notes.ttf#3")};
    EnvVar cache("PRANKBOX_FONT_CACHE", "");
    for (const auto& value : cases) {
        SCOPED_TRACE(value);
        EnvVar font("PRANKBOX_FONT", value);
        Fonts::forget();
        Log::clearMemory();
        EXPECT_EQ(Fonts::face().file, system_.file);
        EXPECT_EQ(Fonts::face(true).file, systemBold_.file);
        EXPECT_NE(Fonts::open(24, false), nullptr);
        EXPECT_EQ(warningsAbout("PRANKBOX_FONT: "), 1);
    }
    // A usable one is taken, for both weights.
    EnvVar font("PRANKBOX_FONT", system_.file + "#" + std::to_string(system_.index));
    Fonts::forget();
    Log::clearMemory();
    EXPECT_EQ(Fonts::face().file, system_.file);
    EXPECT_EQ(Fonts::face(true).file, system_.file);
    EXPECT_FALSE(Fonts::face(true).realBold);
    EXPECT_EQ(warningsAbout("PRANKBOX_FONT"), 0);
}

// One face per font file: every size comes from the same open font, set to that size.
TEST_F(FontsTest, OneOpenFacePerFileSizedPerUse) {
    if (system_.file.empty()) GTEST_SKIP() << "no font installed";
    EnvVar cache("PRANKBOX_FONT_CACHE", "");
    TTF_Font* small = Fonts::open(12, false);
    ASSERT_NE(small, nullptr);
    const int smallHeight = TTF_FontHeight(small);
    TTF_Font* large = Fonts::open(48, false);
    EXPECT_EQ(large, small);
    EXPECT_GT(TTF_FontHeight(large), 3 * smallHeight);
    EXPECT_EQ(TTF_FontHeight(Fonts::open(12, false)), smallHeight);
}

#ifdef __linux__
// Fontconfig's answer is kept in a small file; while the font set-up and the font files stay as
// they were, the next run reads it instead of asking again. A stale file is asked anew.
TEST_F(FontsTest, TheLookupIsRememberedUntilTheFontsChange) {
    if (system_.file.empty()) GTEST_SKIP() << "no font installed";
    const std::string cacheFile = file("fonts.txt");
    EnvVar cache("PRANKBOX_FONT_CACHE", cacheFile);
    EnvVar font("PRANKBOX_FONT", std::nullopt), bold("PRANKBOX_FONT_BOLD", std::nullopt);
    Fonts::forget();
    EXPECT_EQ(Fonts::face().file, system_.file);
    std::ifstream written(cacheFile);
    std::string stamp, regularLine, boldLine;
    ASSERT_TRUE(std::getline(written, stamp) && std::getline(written, regularLine) &&
                std::getline(written, boldLine));
    written.close();

    // Read back, not asked again: a remembered answer naming the bold file for both weights is
    // what comes out.
    auto rewrite = [&](const std::string& first, const std::string& second,
                       const std::string& third) {
        std::ofstream(cacheFile, std::ios::trunc) << first << '\n'
                                                  << second << '\n'
                                                  << third << '\n';
        Fonts::forget();
    };
    rewrite(stamp, boldLine, boldLine);
    EXPECT_EQ(Fonts::face().file, systemBold_.file);
    // Another set-up, a font file changed since, a broken file: fontconfig again.
    const std::string changedFile =
        regularLine.substr(0, regularLine.rfind('\t')) + "\t1:1";  // size 1, time 1
    const struct {
        const char* what;
        std::string a, b, c;
    } stale[] = {
        {"the font set-up changed", "/etc/fonts:1;", boldLine, boldLine},
        {"the font file changed", stamp, changedFile, boldLine},
        {"cut short", stamp, "", ""},
    };
    for (const auto& s : stale) {
        SCOPED_TRACE(s.what);
        rewrite(s.a, s.b, s.c);
        EXPECT_EQ(Fonts::face().file, system_.file);
        EXPECT_EQ(Fonts::face(true).file, systemBold_.file);
    }
}
#endif

}  // namespace
