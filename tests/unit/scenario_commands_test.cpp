// The scenario commands that need the program's own stage (the panel manager, the host bridge,
// the audio manager): what each gives on good lines and how it fails on bad ones.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "app/Registration.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "scenario/Runner.h"

namespace {

using pb::scn::FileReport;

class ScenarioCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        pb::registerAllTypes();
        ASSERT_TRUE(pb::Audio::init(true));
    }
    void TearDown() override { pb::Log::setEcho(false); }

    // Runs `head`, then the main stage up to its first panel, then `body`.
    static FileReport run(const std::string& body, const std::string& head = "") {
        pb::scn::Runner runner;
        return runner.runText(head + "start\nwithin 1 panel MainMenuPanel\n" + body, "t.scn", ".");
    }
    static int linesOf(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }
    static std::string dump(const FileReport& r) {
        std::ostringstream out;
        pb::scn::printReport(r, out);
        return out.str();
    }

    struct Bad {
        const char* script;  // the last line fails
        const char* expected;
        const char* seen;
    };
    // Each script fails on its last line only, with these words in its report.
    void expectFailures(const std::vector<Bad>& cases, const std::string& head = "") {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.script);
            std::string body = std::string(c.script) + "\n";
            FileReport r = run(body, head);
            ASSERT_EQ(r.failures.size(), 1u) << dump(r);
            EXPECT_EQ(r.failures[0].line, linesOf(head) + 2 + linesOf(body));
            EXPECT_NE(r.failures[0].expected.find(c.expected), std::string::npos)
                << r.failures[0].expected;
            EXPECT_NE(r.failures[0].seen.find(c.seen), std::string::npos) << r.failures[0].seen;
        }
    }
};

TEST_F(ScenarioCommands, OpenWaitsForTheSwitch) {
    // A faded switch takes 0.5 s: 30 frames at 1/60 s, and `open` returns with the fade over.
    FileReport r =
        run("expect PanelManager.isFirstOpen false\n"
            "clear-log\n"
            "open GunMenuPanel\n"
            "expect panel GunMenuPanel\n"
            "expect hidden PanelManager.jumpFade\n"
            "expect log-count \"changeState5\" 1\n"
            "dt 0.1\n"
            "open LieGamePanel\n"
            "expect panel LieGamePanel\n"
            "expect hidden PanelManager.jumpFade\n"
            // Two requests while switching: `open` waits for both switches to end.
            "call PanelManager.OpenPanel GunMenuPanel\n"
            "frame\n"
            "open MainMenuPanel\n"
            "expect panel MainMenuPanel\n"
            "expect log-count \"changeState1\" 1\n");
    EXPECT_TRUE(r.passed()) << dump(r);
}

TEST_F(ScenarioCommands, OpenFailures) {
    expectFailures({
        {"open Nope", "argument 1 of OpenPanel", "Nope"},
        {"open", "a panel type", "the end of the line"},
        {"open GunGamePanel 1 2", "the end of the line", "extra \"2\""},
        {"open GunGamePanel x", "argument 2 of OpenPanel", "x"},
        {"open =GameManager.nope", "", "has no field or property nope"},
    });
}

}  // namespace
