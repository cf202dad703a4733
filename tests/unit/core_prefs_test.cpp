// The preference store's file: round trip, atomic replacement, and an unreadable file moved aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Log.h"
#include "Prefs.h"

using namespace pb;
namespace fs = std::filesystem;

namespace {
class PrefsFile : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("prankbox-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::clearMemory();
    }
    void TearDown() override {
        fs::remove_all(dir);
        Prefs::get().openInMemory();
    }
    std::string file() const { return (dir / "prefs.json").string(); }
    void write(const std::string& text) { std::ofstream(file()) << text; }
    int filesIn() const { return int(std::distance(fs::directory_iterator(dir), {})); }
};
}  // namespace

TEST_F(PrefsFile, MissingFileIsAnEmptyStoreAndValuesRoundTrip) {
    Prefs& p = Prefs::get();
    p.open((dir / "sub" / "prefs.json").string());
    EXPECT_FALSE(p.hasKey("voiceSwtich"));
    EXPECT_EQ(p.getInt("voiceSwtich", 1), 1);
    p.setInt("smokeCoinNum", -30);
    p.setString("lang", "zh");
    ASSERT_TRUE(p.flush());
    EXPECT_FALSE(p.dirty());

    p.open((dir / "sub" / "prefs.json").string());
    EXPECT_EQ(p.getInt("smokeCoinNum"), -30);
    EXPECT_EQ(p.getString("lang"), "zh");
    EXPECT_EQ(p.getInt("lang", 7), 7) << "a string read as an integer gives the default";
    p.deleteAll();
    p.flush();
    p.open((dir / "sub" / "prefs.json").string());
    EXPECT_TRUE(p.values().empty());
}

TEST_F(PrefsFile, WritesReplaceTheFileWholeAndLeaveNoTemporary) {
    Prefs& p = Prefs::get();
    p.open(file());
    for (int i = 0; i < 50; ++i) {
        p.setInt("k" + std::to_string(i), i);
        ASSERT_TRUE(p.flush());
    }
    EXPECT_EQ(filesIn(), 1);
    p.open(file());
    EXPECT_EQ(p.getInt("k49"), 49);
}

TEST_F(PrefsFile, AFailedWriteIsReportedAndStaysPending) {
    Prefs& p = Prefs::get();
    write("not a folder");  // the store's folder is a plain file: nothing can be written there
    p.open((dir / "prefs.json" / "prefs.json").string());
    p.setInt("a", 1);
    EXPECT_FALSE(p.flush());
    EXPECT_TRUE(p.dirty());
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_EQ(Log::entries().back().level, LogLevel::Error);
    EXPECT_FALSE(p.flush());
    EXPECT_EQ(Log::entries().size(), 1u) << "retried every frame, reported once";
}

TEST_F(PrefsFile, AnUnreadableFileIsMovedAsideNeverDeleted) {
    struct Case {
        const char* text;
    };
    for (Case c : {Case{"{\"voiceSwtich\": 1,"}, Case{"[1, 2]"}, Case{"{\"a\": 1.5}"},
                   Case{"\xff\xfe garbage"}}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        write(c.text);
        Log::clearMemory();
        Prefs& p = Prefs::get();
        p.open(file());
        EXPECT_TRUE(p.values().empty()) << c.text;
        EXPECT_FALSE(fs::exists(file())) << c.text;
        ASSERT_EQ(filesIn(), 1) << c.text;
        fs::path aside = fs::directory_iterator(dir)->path();
        EXPECT_NE(aside.filename().string().find("prefs.json.corrupt-"), std::string::npos);
        std::ifstream in(aside);
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, c.text);
        ASSERT_FALSE(Log::entries().empty());
        EXPECT_EQ(Log::entries().back().level, LogLevel::Error);
    }
}
