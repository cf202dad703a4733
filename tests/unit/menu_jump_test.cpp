// The main menu's jump table: which panel each game opens, and with which set-up entry point
// (the snake's play panel takes index 0); values outside the table open nothing.
#include <gtest/gtest.h>

#include <map>

#include "menu/MainMenuPanel.h"
#include "platform/core/Log.h"
#include "shell/PanelManager.h"
#include "tests/unit/ui_stage.h"

using namespace pb;

namespace {

// A panel that records how it was set up.
struct RecordingPanel : PanelBase {
    int plainInits = 0;
    int indexedInits = 0;
    // Starts at -1 so that an index of 0 can only come from a call.
    int lastIndex = -1;
    void Init() override {
        PanelBase::Init();
        ++plainInits;
    }
    // Shows the node itself, since the test expects an active panel after an indexed opening too.
    void Init(int index) override {
        node()->setActive(true);
        ++indexedInits;
        lastIndex = index;
    }
};

// Puts a real MainMenuPanel and PanelManager on the stage among recording panels. JumpGame() acts
// through the manager, and the tests read the result from nowOpenPanel and from the recorders'
// counters.
class MenuJump : public pbtest::StageTest {
  protected:
    PanelManager* pm = nullptr;
    MainMenuPanel* menu = nullptr;
    std::map<PanelType, RecordingPanel*> panels;

    void SetUp() override {
        StageTest::SetUp();
        Node* menuNode = rect(canvas, "MainMenuPanel", {0, 0}, {1080, 1920}, false);
        menu = menuNode->addComponent<MainMenuPanel>();
        menu->thisType = PanelType::MainMenuPanel;
        for (int t = 1; t <= 17; ++t) {
            Node* n = rect(canvas, "panel" + std::to_string(t), {0, 0}, {1080, 1920}, false);
            auto* p = n->addComponent<RecordingPanel>();
            p->thisType = PanelType(t);
            panels[PanelType(t)] = p;
        }
        Node* managerNode = canvas->root()->createChild("PanelManager");
        pm = managerNode->addComponent<PanelManager>();
        pm->canvas = canvas;
        // The manager is given no list of panels, so all of them, with thisType set, have to be in
        // the tree before the stage goes live.
        go();
    }

    // The next request is switched at once, as at start-up, so each case is seen on its own.
    void freshSwitch() {
        pm->isFirstOpen = true;
        pm->nowOpenPanel = PanelType::无;
    }
};

TEST_F(MenuJump, EachGameOpensItsFirstPanel) {
    struct Case {
        GameType game;
        PanelType panel;
        bool indexed;
    } cases[] = {
        {GameType::屏幕恶搞, PanelType::ScreenMenuPanel, false},
        {GameType::声音恶搞, PanelType::VoiceMenuPanel, false},
        {GameType::炸弹模拟, PanelType::BoomMenuPanel, false},
        {GameType::理发器恶搞, PanelType::HairMenuPanel, false},
        {GameType::屏幕上的蛇, PanelType::SnakeGamePanel, true},
        {GameType::测谎仪, PanelType::LieGamePanel, false},
        {GameType::光剑模拟, PanelType::LightSaberMenuPanel, false},
        {GameType::枪械模拟, PanelType::GunMenuPanel, false},
        {GameType::抽烟模拟, PanelType::SmokeMenuPanel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.game));
        freshSwitch();
        // The map holds the types 1 to 17; for another type operator[] would insert a null
        // pointer, which the next line would dereference.
        RecordingPanel* p = panels[c.panel];
        // The counters run on across cases, so only the difference made by this jump is compared.
        const int plain = p->plainInits, indexed = p->indexedInits;
        menu->JumpGame(c.game);
        EXPECT_EQ(pm->nowOpenPanel, c.panel);
        EXPECT_TRUE(p->node()->activeSelf());
        // Both counters are checked, so a jump that used both entry points, or the wrong one,
        // fails.
        EXPECT_EQ(p->plainInits - plain, c.indexed ? 0 : 1);
        EXPECT_EQ(p->indexedInits - indexed, c.indexed ? 1 : 0);
        if (c.indexed) {
            EXPECT_EQ(p->lastIndex, 0);
        }
    }
}

TEST_F(MenuJump, AValueOutsideTheTableLogsAndOpensNothing) {
    for (int bad : {9, -1, 100}) {
        freshSwitch();
        // Emptied for each value, so the single entry expected below must come from this jump.
        Log::clearMemory();
        menu->JumpGame(GameType(bad));
        // An assertion rather than an expectation, because the lines below index the first entry.
        ASSERT_EQ(Log::entries().size(), 1u);
        EXPECT_EQ(Log::entries()[0].level, LogLevel::Error);
        EXPECT_EQ(Log::entries()[0].text, "出错");
        // freshSwitch() set this value, so finding it unchanged means that no panel was opened.
        EXPECT_EQ(pm->nowOpenPanel, PanelType::无);
    }
}

}  // namespace
