// Main-menu paging: the page a swipe comes to rest on, the indicator, and the settle animation
// giving way to a finger that takes hold of the content again.
#include <gtest/gtest.h>

#include "menu/MainMenuPanel.h"
#include "platform/anim/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollContent.h"
#include "tests/unit/ui_stage.h"

using namespace pb;

namespace {

// Drags a finger over a three-page menu and compares pageIndex, the lit dot and the content's x.
// Page n rests at x = -1080 * n, so page 2 is at -2160. The release picks page and dot at once and
// an animation then carries the content there, so the position is compared only after settle().
// restOn() puts the content on a page without any animation.
class MenuPaging : public pbtest::StageTest {
  protected:
    MainMenuPanel* menu = nullptr;
    Node* content = nullptr;

    void SetUp() override {
        StageTest::SetUp();
        Node* panel = rect(canvas, "MainMenuPanel", {0, 0}, {1080, 1920}, false);
        menu = panel->addComponent<MainMenuPanel>();
        Node* view = rect(panel, "pages", {-540, 0}, {1080, 1400}, false);
        view->pivot = {0, 0.5f};
        content = rect(view, "scrollContent", {0, 0}, {0, 0});
        // Stretched over the view with its pivot on the left edge, the content grows to the right
        // only, and x = 0 shows page 0.
        content->anchorMin = {0, 0};
        content->anchorMax = {1, 1};
        content->pivot = {0, 0.5f};
        content->getComponent<Image>()->color.a = 0;
        content->addComponent<ScrollContent>();
        menu->scrollContent = content;
        menu->pageWith = 1080;
        menu->nowPageNum = 3;
        for (int i = 0; i < 3; ++i)
            menu->pagesImg.push_back(
                rect(panel, "dot" + std::to_string(i), {-60.f + 60 * i, -800}, {20, 20}));
        menu->settingPanel = rect(panel, "settingPanel", {0, 0}, {1080, 1920});
        // It is as large as the screen and created after the pages, so left active it would lie
        // over them and take the finger.
        menu->settingPanel->setActive(false);
        menu->settingBtn =
            rect(panel, "settingBtn", {440, 830}, {110, 110})->addComponent<Button>();
        menu->settingConfrimBtn =
            rect(menu->settingPanel, "confirm", {0, -270}, {560, 140})->addComponent<Button>();
        go();
        frame();  // first frame: handlers, page 0, content width
    }
    void TearDown() override {
        // Tweens are kept outside the stage, so a settle still running is dropped before its node
        // goes away.
        Tween::clearAll();
        StageTest::TearDown();
    }

    void restOn(int page) {
        menu->pageIndex = page;
        content->setLocalPosition({-1080.f * page, 0, 0});
    }
    // A finger drag across the middle of the screen, in 10 moves, then up.
    void swipe(float dx) {
        glm::vec2 from = at({0, 0});
        down(from);
        // The last step, i = 10, lands on exactly dx: a swipe of -324 moves by -32.4, -64.8 and so
        // on to -324. No frame runs in between.
        for (int i = 1; i <= 10; ++i) move(from + glm::vec2(dx * i / 10, 0));
        up();
    }
    void settle() {
        // Has to outlast the settle animation.
        for (int i = 0; i < 40; ++i) frame();
    }
    // Gives the index of the lit dot, or -1 when none or several are lit, so a stale second dot
    // also fails the comparison.
    int shownIndicator() const {
        int shown = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (menu->pagesImg[i]->activeSelf()) shown = i, ++count;
        return count == 1 ? shown : -1;
    }
};

TEST_F(MenuPaging, FirstFrameSizesTheContentAndShowsPageZero) {
    EXPECT_EQ(menu->pageIndex, 0);
    // sizeDelta is the width beyond the stretched 1080 of the view: 2160 + 1080 = 3240, three
    // pages.
    EXPECT_FLOAT_EQ(content->sizeDelta.x, 2160.f);
    EXPECT_FLOAT_EQ(content->rectSize().x, 3240.f);
    EXPECT_EQ(shownIndicator(), 0);
}

TEST_F(MenuPaging, ReleaseRuleDecidesThePage) {
    // A quarter page, 270 units, is already enough to turn, while 0.2, or 216, is not. A turn goes
    // one page and stops at the first and last; a drag of 1.1 pages, longer than a whole page,
    // returns to where it began.
    struct Case {
        int from;
        float pages;  // finger movement, in pages; negative = to the left
        int to;
    } cases[] = {
        {0, -0.3f, 1}, {0, -0.2f, 0}, {1, -0.3f, 2}, {1, -0.25f, 2}, {2, -0.3f, 2},
        {2, -0.6f, 2}, {1, 0.3f, 0},  {1, 0.2f, 1},  {2, 0.3f, 1},   {0, 0.3f, 0},
        {0, 0.6f, 0},  {0, -1.1f, 0}, {1, -1.1f, 1}, {1, 0.f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.from << ", drag " << c.pages);
        restOn(c.from);
        swipe(c.pages * 1080);
        EXPECT_EQ(menu->pageIndex, c.to);
        EXPECT_EQ(shownIndicator(), c.to);
        settle();
        EXPECT_NEAR(content->localPosition().x, -1080.f * c.to, 0.01f);
    }
}

TEST_F(MenuPaging, ATapReanimatesTheContentToTheCurrentPage) {
    restOn(1);
    content->setLocalPosition({-1000, 0, 0});  // left off page, as by an interrupted settle
    // restOn() does not touch the dots, so dot 0 is the lit one and the tap has to correct it
    // although the page stays the same.
    menu->pagesImg[0]->setActive(true);
    tap(at({0, 0}));
    EXPECT_EQ(menu->pageIndex, 1);
    EXPECT_EQ(shownIndicator(), 1);
    settle();
    EXPECT_NEAR(content->localPosition().x, -1080.f, 0.01f);
}

TEST_F(MenuPaging, GrabbingTheContentStopsTheSettle) {
    swipe(-0.3f * 1080);
    // Six frames in, the settle is still under way.
    for (int i = 0; i < 6; ++i) frame();
    down(at({0, 0}));
    const float held = content->localPosition().x;
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FLOAT_EQ(content->localPosition().x, held);
    // The swipe already made page 1 current, so a release without movement only has to animate the
    // remaining distance.
    up();
    settle();
    EXPECT_NEAR(content->localPosition().x, -1080.f, 0.01f);
}

}  // namespace
