// The preference store's file: round trip, atomic replacement, a file that does not parse moved
// aside, bad values replaced one by one, unreadable files left alone, and the store's edges
// (links, directories, two writers).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

using namespace pb;
namespace fs = std::filesystem;

namespace {
// Tests the preference store on real files, in a temporary folder made afresh for each test. The
// usual path is to put a file in place, open it, change values, flush and open it again, since
// only a second open shows what reached the disk. The folder's entries are counted as well, so
// that stray temporary files or copies show up. The store from Prefs::get() and the log are shared
// by the whole process, so set-up clears the log, tear-down takes the store off the file, and
// tests that loop over cases empty folder and log themselves.
class PrefsFile : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // The test's name in the path keeps tests apart when they run at the same time in separate
        // processes.
        dir =
            fs::temp_directory_path() /
            ("prankbox-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::clearMemory();
    }
    void TearDown() override {
        fs::remove_all(dir);
        // Later tests in the process must not go on with a store tied to the folder just removed.
        Prefs::get().openInMemory();
    }
    std::string file() const { return (dir / "prefs.json").string(); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be opened at once.
    void write(const std::string& text) { std::ofstream(file()) << text; }
    // Counts direct entries only, folders and links included; {} is the end iterator.
    int filesIn() const { return int(std::distance(fs::directory_iterator(dir), {})); }
};
}  // namespace

TEST_F(PrefsFile, MissingFileIsAnEmptyStoreAndValuesRoundTrip) {
    Prefs& p = Prefs::get();
    // The folder "sub" does not exist yet, so the flush below succeeds only if the store creates
    // it.
    p.open((dir / "sub" / "prefs.json").string());
    EXPECT_FALSE(p.hasKey("voiceSwtich"));
    EXPECT_EQ(p.getInt("voiceSwtich", 1), 1);
    p.setInt("smokeCoinNum", -30);
    p.setString("lang", "zh");
    ASSERT_TRUE(p.flush());
    EXPECT_FALSE(p.dirty());

    // Opening again drops what is in memory, so the values checked next come from the file.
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
    // One temporary file left by any of the 50 flushes would raise this count.
    EXPECT_EQ(filesIn(), 1);
    p.open(file());
    EXPECT_EQ(p.getInt("k49"), 49);
}

// A value set to what the store already holds leaves the file as it is (no new file, no wait
// for the disk); one that changes anything, or a store written differently, is written.
TEST_F(PrefsFile, AWriteThatChangesNothingLeavesTheFileAlone) {
    Prefs& p = Prefs::get();
    p.open(file());
    p.setInt("music", 1);
    p.setString("lang", "zh");
    ASSERT_TRUE(p.flush());
    struct stat before {};
    ASSERT_EQ(::stat(file().c_str(), &before), 0);
    p.setString("lang", "zh");
    EXPECT_TRUE(p.dirty());
    ASSERT_TRUE(p.flush());
    EXPECT_FALSE(p.dirty());
    struct stat same {};
    ASSERT_EQ(::stat(file().c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino) << "not replaced";

    // The same values written another way (by hand, say) are written in the store's own way.
    write("{\"lang\":\"zh\",\"music\":1}");
    p.setInt("music", 1);
    ASSERT_TRUE(p.flush());
    std::ifstream in(file());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "{\n \"lang\": \"zh\",\n \"music\": 1\n}\n");
    p.setInt("music", 0);
    ASSERT_TRUE(p.flush());
    p.open(file());
    EXPECT_EQ(p.getInt("music"), 0);
}

TEST_F(PrefsFile, AFailedWriteIsReportedAndStaysPending) {
    Prefs& p = Prefs::get();
    // A plain file in place of a folder stops root too, which missing permissions would not.
    write("not a folder");  // the store's folder is a plain file: nothing can be written there
    p.open((dir / "prefs.json" / "prefs.json").string());
    p.setInt("a", 1);
    EXPECT_FALSE(p.flush());
    EXPECT_TRUE(p.dirty());
    // Exactly one entry also means that the open itself logged nothing.
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_EQ(Log::entries().back().level, LogLevel::Error);
    EXPECT_FALSE(p.flush());
    EXPECT_EQ(Log::entries().size(), 1u) << "retried every frame, reported once";
}

TEST_F(PrefsFile, AnUnreadableFileIsMovedAsideNeverDeleted) {
    struct Case {
        const char* text;
    };
    // Besides text that breaks off, stray bytes and an empty file, two cases are less plain: an
    // array is valid JSON but not a set of keys, and the last one is well formed except for a byte
    // that is not UTF-8.
    for (Case c : {Case{"{\"voiceSwtich\": 1,"}, Case{"[1, 2]"}, Case{"\xff\xfe garbage"}, Case{""},
                   Case{"{\"a\": \"\xff\"}"}}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        write(c.text);
        Log::clearMemory();
        Prefs& p = Prefs::get();
        p.open(file());
        EXPECT_TRUE(p.values().empty()) << c.text;
        EXPECT_FALSE(fs::exists(file())) << c.text;
        ASSERT_EQ(filesIn(), 1) << c.text;
        // The folder was just found to hold one entry, so the first one is the file moved aside.
        fs::path aside = fs::directory_iterator(dir)->path();
        EXPECT_NE(aside.filename().string().find("prefs.json.corrupt-"), std::string::npos);
        std::ifstream in(aside);
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, c.text);
        ASSERT_FALSE(Log::entries().empty());
        EXPECT_EQ(Log::entries().back().level, LogLevel::Error);
    }
}

namespace {
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
// The parts must all stand in one entry of that level; parts spread over several entries do not
// count.
bool logHas(LogLevel level, const std::vector<std::string>& parts) {
    for (const LogEntry& e : Log::entries()) {
        if (e.level != level) continue;
        bool all = true;
        for (const auto& p : parts) all = all && e.text.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}
std::vector<fs::path> besides(const fs::path& dir, const std::string& mark) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(mark) != std::string::npos) out.push_back(e.path());
    return out;
}
}  // namespace

// A file that exists but cannot be read is never written over: the store runs on defaults in
// memory and says so. (As root a mode-000 file is readable, so that case only runs as a user.)
TEST_F(PrefsFile, AnUnreadableFileIsNeverOverwritten) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool needsUser;
    };
    const std::vector<Case> cases = {
        {"a link to itself", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }, false},
        {"a directory",
         [](const fs::path& f) {
             fs::create_directories(f);
             std::ofstream(f / "keep") << "x";
         },
         false},
        {"mode 000",
         [](const fs::path& f) {
             std::ofstream(f) << "{\"smokeCoinNum\": 42}";
             fs::permissions(f, fs::perms::none);
         },
         true},
    };
    for (const Case& c : cases) {
        // Root can read the file whatever its mode, so the case would not test a failed read.
        if (c.needsUser && ::geteuid() == 0) continue;
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file());
        // Looks at the entry itself without following it; following the link to itself would only
        // give an error.
        auto before = fs::symlink_status(file()).type();
        Log::clearMemory();
        Prefs& p = Prefs::get();
        p.open(file());
        EXPECT_TRUE(p.memoryOnly()) << c.what;
        EXPECT_TRUE(logHas(LogLevel::Error, {file(), "cannot be read", "defaults in memory"}))
            << c.what;
        p.setInt("smokeCoinNum", 0);
        // A store that lives in memory has nothing to write, so flushing succeeds and callers do
        // not retry.
        EXPECT_TRUE(p.flush()) << c.what;
        EXPECT_EQ(p.getInt("smokeCoinNum"), 0) << "the program runs on, in memory: " << c.what;
        EXPECT_EQ(fs::symlink_status(file()).type(), before) << c.what;
        EXPECT_EQ(filesIn(), 1) << "nothing written beside it: " << c.what;
        fs::permissions(dir, fs::perms::all);
        std::error_code ec;
        // Gives the mode-000 file its access back. Changing a link's own mode is not supported
        // everywhere, so the error goes into ec instead of being thrown.
        fs::permissions(file(), fs::perms::owner_all,
                        fs::perm_options::replace | fs::perm_options::nofollow, ec);
    }
}

// A whole number with more digits than a double can hold.
const std::string kHugeInteger(320, '9'), kHugeNegative = "-" + kHugeInteger;

// Each value is judged on its own: a bad one gives way to its default with a warning naming key
// and value, out-of-range integers are clamped (never wrapped), and the original file is kept.
TEST_F(PrefsFile, BadValuesAreReplacedOneByOneAndTheOriginalIsKept) {
    struct Case {
        const char* json;  // the value of "smokeCoinNum"
        bool kept;
        int value;
        const char* shown;  // in the warning
    };
    const Case cases[] = {
        {"5.0", false, 0, "5.0"},
        {"true", false, 0, "true"},
        {"null", false, 0, "null"},
        {"[0]", false, 0, "an array"},
        {"{\"a\": 1}", false, 0, "an object"},
        {"1e30", false, 0, "1e+30"},
        {"2147483648", true, 2147483647, "2147483648"},
        {"99999999999", true, 2147483647, "99999999999"},
        {"18446744073709551615", true, 2147483647, "18446744073709551615"},
        {"-2147483649", true, -2147483648, "-2147483649"},
        {"-99999999999", true, -2147483648, "-99999999999"},
        // numbers beyond a double: the value alone gives way, as any other bad value does
        {"1e400", false, 0, "1e400"},
        {"-1.5e999", false, 0, "-1.5e999"},
        {"[1e400]", false, 0, "an array"},
        {kHugeInteger.c_str(), true, 2147483647, "99999999999999999999"},
        {kHugeNegative.c_str(), true, -2147483648, "-99999999999999999999"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string text =
            std::string("{\"coinNum\": 42, \"lang\": \"zh\", \"smokeCoinNum\": ") + c.json + "}";
        write(text);
        Log::clearMemory();
        Prefs& p = Prefs::get();
        p.open(file());
        EXPECT_EQ(p.getInt("coinNum"), 42) << c.json;
        EXPECT_EQ(p.getString("lang"), "zh") << c.json;
        EXPECT_EQ(p.hasKey("smokeCoinNum"), c.kept) << c.json;
        EXPECT_EQ(p.getInt("smokeCoinNum", 0), c.value) << c.json;
        EXPECT_TRUE(logHas(LogLevel::Warning, {"\"smokeCoinNum\"", c.shown})) << c.json;
        auto copies = besides(dir, "prefs.json.original-");
        ASSERT_EQ(copies.size(), 1u) << c.json;
        EXPECT_EQ(slurp(copies[0]), text) << c.json;
        EXPECT_TRUE(logHas(LogLevel::Warning, {copies[0].string()})) << c.json;
        ASSERT_TRUE(p.flush()) << c.json;
        p.open(file());
        EXPECT_EQ(p.getInt("coinNum"), 42) << "the repaired store is written back: " << c.json;
        EXPECT_EQ(p.getInt("smokeCoinNum", 0), c.value) << c.json;
        EXPECT_EQ(besides(dir, "prefs.json.original-").size(), 1u) << c.json;
    }
}

TEST_F(PrefsFile, AStringReadAsAnIntegerIsReportedOnceWithKeyAndValue) {
    write("{\"voiceSwtich\": \"yes\"}");
    Prefs& p = Prefs::get();
    p.open(file());
    EXPECT_EQ(p.getInt("voiceSwtich", 1), 1);
    // The second read gives the default again but must not add a second warning.
    EXPECT_EQ(p.getInt("voiceSwtich", 1), 1);
    int warnings = 0;
    for (const LogEntry& e : Log::entries())
        warnings += e.level == LogLevel::Warning &&
                    e.text.find("\"voiceSwtich\"") != std::string::npos &&
                    e.text.find("\"yes\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // Writing an integer replaces the string. The value 0 differs from the default 1, so the next
    // check tells them apart.
    p.setInt("voiceSwtich", 0);
    EXPECT_EQ(p.getInt("voiceSwtich", 1), 0);
}

// A store reached through a symbolic link is written through it: the link stays a link.
TEST_F(PrefsFile, ALinkedStoreIsWrittenThroughTheLink) {
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real" / "prefs.json") << "{\"coinNum\": 3}";
    // A relative target counts from the link's own folder, so this leads to dir/real/prefs.json.
    fs::create_symlink("real/prefs.json", file());
    Prefs& p = Prefs::get();
    p.open(file());
    EXPECT_EQ(p.getInt("coinNum"), 3);
    p.setInt("coinNum", 4);
    ASSERT_TRUE(p.flush());
    // Renaming a temporary file onto the link's own path would have put a plain file in its place.
    EXPECT_TRUE(fs::is_symlink(file()));
    p.open(file());
    EXPECT_EQ(p.getInt("coinNum"), 4);
    EXPECT_EQ(int(std::distance(fs::directory_iterator(dir / "real"), {})), 1);
}

// A failing write names the file that failed, not only the store.
TEST_F(PrefsFile, AFailedWriteNamesTheFileThatFailed) {
    Prefs& p = Prefs::get();
    p.open(file());
    // A rename cannot put a file where a directory stands, so the write gets as far as its last
    // step and fails there.
    fs::create_directories(file());  // something took the store's place after it was opened
    p.setInt("a", 1);
    EXPECT_FALSE(p.flush());
    // The temporary name is matched only up to ".tmp-", because what follows differs from write to
    // write.
    EXPECT_TRUE(logHas(LogLevel::Error,
                       {"renaming " + file() + ".tmp-", "to " + file(), "Is a directory"}));
    // The one entry is the directory that took the store's place.
    EXPECT_EQ(filesIn(), 1) << "no temporary file left behind";
}

// Two programs on one store never write into each other's temporary file.
TEST_F(PrefsFile, TwoInstancesOnOneStoreBothWrite) {
    Prefs a, b;
    a.open(file());
    b.open(file());
    std::atomic<int> failures{0};
    auto writer = [&](Prefs& p, const char* key) {
        for (int i = 0; i < 150; ++i) {
            p.setInt(key, i);
            p.setString("pad", std::string(2000, 'x'));
            failures += !p.flush();
        }
    };
    std::thread ta(writer, std::ref(a), "a"), tb(writer, std::ref(b), "b");
    ta.join();
    tb.join();
    EXPECT_EQ(failures.load(), 0);
    Prefs c;
    c.open(file());
    EXPECT_TRUE(c.hasKey("a") || c.hasKey("b"));
    EXPECT_EQ(c.getInt("a", -1), 149) << "the writes take turns: neither undoes the other's";
    EXPECT_EQ(c.getInt("b", -1), 149);
    EXPECT_EQ(filesIn(), 1);
}

// Two windows on one store: each write keeps what the other changed since this one read it.
TEST_F(PrefsFile, AWriteKeepsWhatAnotherInstanceChanged) {
    write("{\"voiceSwtich\": 1, \"shakeSwitch\": 1, \"coinNum\": 7}");
    Prefs a, b;
    a.open(file());
    b.open(file());
    a.setInt("voiceSwtich", 0);
    ASSERT_TRUE(a.flush());
    b.setInt("shakeSwitch", 0);
    ASSERT_TRUE(b.flush());
    Prefs c;
    c.open(file());
    EXPECT_EQ(c.getInt("voiceSwtich"), 0);
    EXPECT_EQ(c.getInt("shakeSwitch"), 0);
    EXPECT_EQ(c.getInt("coinNum"), 7);
    EXPECT_EQ(b.getInt("voiceSwtich"), 0) << "the writer now holds the store as written";

    // Emptying the store (the Delete key) empties it for everyone; a later write adds its own.
    a.deleteAll();
    ASSERT_TRUE(a.flush());
    b.setString("lang", "en");
    ASSERT_TRUE(b.flush());
    c.open(file());
    EXPECT_EQ(c.values().size(), 1u);
    EXPECT_EQ(c.getString("lang"), "en");
}

namespace {
double gNow = 0;
double fakeClock() { return gNow; }
}  // namespace

// The frame loop's write on a store that cannot be written: said once, tried again after a
// pause that grows, and written as soon as the store can take it again.
TEST_F(PrefsFile, AFailingStoreBacksOff) {
    write("not a folder");
    const fs::path store = dir / "prefs.json" / "prefs.json";
    Prefs p;
    gNow = 100;
    p.setClock(&fakeClock);
    p.open(store.string());
    p.setInt("a", 1);
    for (int i = 0; i < 300; ++i) EXPECT_FALSE(p.flushIfDue());
    EXPECT_EQ(p.failedWrites(), 1) << "not every frame";
    struct Step {
        double at;
        int tries;
    };
    for (Step s : {Step{100.9, 1}, Step{101.0, 2}, Step{102.9, 2}, Step{103.0, 3}, Step{106.9, 3},
                   Step{107.0, 4}}) {
        gNow = s.at;
        EXPECT_FALSE(p.flushIfDue());
        EXPECT_EQ(p.failedWrites(), s.tries) << "at " << s.at;
    }
    EXPECT_FALSE(p.flush()) << "an explicit write (background, exit) tries at once";
    EXPECT_EQ(p.failedWrites(), 5);
    int errors = 0;
    for (const LogEntry& e : Log::entries()) errors += e.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);

    fs::remove(dir / "prefs.json");
    gNow = 1000;
    EXPECT_TRUE(p.flushIfDue());
    EXPECT_FALSE(p.failing());
    EXPECT_TRUE(logHas(LogLevel::Log, {"written again"}));
    Prefs again;
    again.open(store.string());
    EXPECT_EQ(again.getInt("a"), 1);
}

// The same through the frame loop, which writes at the end of any frame that changed the store.
TEST_F(PrefsFile, TheFrameLoopDoesNotRetryEveryFrame) {
    write("not a folder");
    Prefs& p = Prefs::get();
    gNow = 0;
    p.setClock(&fakeClock);
    p.open((dir / "prefs.json" / "prefs.json").string());
    p.setInt("a", 1);
    Engine::get().reset();
    for (int i = 0; i < 300; ++i) Engine::get().frame(1 / 60.f);
    EXPECT_EQ(p.failedWrites(), 1);
    gNow = 1;
    Engine::get().frame(1 / 60.f);
    EXPECT_EQ(p.failedWrites(), 2);
    p.setClock(nullptr);
    Engine::get().reset();
}

// A disk too full for the copy of a repaired store's original: no empty copy is left behind, and
// the store runs in memory rather than write over the only original.
TEST_F(PrefsFile, AFullDiskLeavesNoEmptyCopy) {
    const std::string text = "{\"coinNum\": 42, \"smokeCoinNum\": 5.0}";
    write(text);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    struct rlimit full = saved;
    full.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    Prefs p;
    p.open(file());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(p.getInt("coinNum"), 42);
    EXPECT_TRUE(p.memoryOnly());
    EXPECT_TRUE(logHas(LogLevel::Error, {"could not keep a copy"}));
    EXPECT_TRUE(besides(dir, "prefs.json.original-").empty());
    EXPECT_EQ(filesIn(), 1);
    EXPECT_EQ(slurp(file()), text);
}

// A write killed half-way leaves its temporary file; an old one is taken away at the next open,
// a fresh one (another instance may be writing it) is left alone.
TEST_F(PrefsFile, StaleTemporaryFilesAreRemovedFreshOnesKept) {
    // The third name has the same ending but does not begin with the store's file name, so it must
    // stay although it is just as old as the stale one.
    const fs::path stale = file() + ".tmp-AbC123", fresh = file() + ".tmp-XyZ789",
                   other = dir / "notes.tmp-AbC123";
    for (const auto& p : {stale, fresh, other}) std::ofstream(p) << "{\"half";
    // Age is set through the modification time; the fresh file keeps the time of its creation a
    // moment ago.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::last_write_time(other, fs::file_time_type::clock::now() - std::chrono::hours(1));
    Prefs::get().open(file());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(other));
}
