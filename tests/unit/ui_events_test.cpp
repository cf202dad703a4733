// The event system: hit-testing order and the press, click, drag and release rules.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/ScrollContent.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/unit/ui_stage.h"

using namespace pb;
using pbtest::StageTest;

namespace {

std::vector<std::string> names(const std::vector<Node*>& nodes) {
    std::vector<std::string> out;
    for (Node* n : nodes) out.push_back(n->name);
    return out;
}

// Counts the button's clicks.
std::shared_ptr<int> counter(Button* b) {
    auto n = std::make_shared<int>(0);
    b->addListener([n] { ++*n; });
    return n;
}

}  // namespace

// ---- hit-testing --------------------------------------------------------------------------------

class Raycast : public StageTest {};

TEST_F(Raycast, TopmostFirstInDrawingOrder) {
    Node* back = rect(canvas, "back", {0, 0}, {400, 400});
    rect(back, "child", {0, 0}, {100, 100});
    rect(canvas, "front", {50, 0}, {200, 200});
    go();
    auto& es = EventSystem::get();
    // Later sibling over earlier one, child over its parent.
    EXPECT_EQ(names(es.raycastAll(at({10, 0}))),
              (std::vector<std::string>{"front", "child", "back"}));
    EXPECT_EQ(names(es.raycastAll(at({-120, 0}))), (std::vector<std::string>{"back"}));
    EXPECT_TRUE(es.raycastAll(at({300, 300})).empty());
}

TEST_F(Raycast, SkipsWhatIsNotATarget) {
    Node* hidden = rect(canvas, "hidden", {0, 0}, {400, 400});
    rect(hidden, "underHidden", {0, 0}, {400, 400});
    rect(canvas, "noRaycast", {0, 0}, {400, 400})->getComponent<Image>()->raycastTarget = false;
    rect(canvas, "disabledImage", {0, 0}, {400, 400})->getComponent<Image>()->setEnabled(false);
    rect(canvas, "plainText", {0, 0}, {400, 400}, false)->addComponent<Text>();
    rect(canvas, "bare", {0, 0}, {400, 400}, false);
    Node* txt = rect(canvas, "hitText", {0, 0}, {400, 400}, false);
    txt->addComponent<Text>()->raycastTarget = true;
    hidden->setActive(false);
    go();
    EXPECT_EQ(names(EventSystem::get().raycastAll(at({0, 0}))),
              (std::vector<std::string>{"hitText"}));
}

TEST_F(Raycast, FollowsRotationAndScale) {
    Node* bar = rect(canvas, "bar", {0, 0}, {200, 20});
    bar->setLocalEuler({0, 0, 90});  // now a tall thin bar
    Node* big = rect(canvas, "big", {300, 0}, {50, 50});
    big->setLocalScale({3, 3, 1});  // covers 225..375 in x
    go();
    auto& es = EventSystem::get();
    EXPECT_EQ(names(es.raycastAll(at({0, 80}))), (std::vector<std::string>{"bar"}));
    EXPECT_TRUE(es.raycastAll(at({80, 0})).empty());
    EXPECT_EQ(names(es.raycastAll(at({360, 60}))), (std::vector<std::string>{"big"}));
    EXPECT_TRUE(es.raycastAll(at({390, 0})).empty());
}

TEST_F(Raycast, CanvasScaleMapsScreenPixels) {
    screen = {540, 960};  // half the reference size: one pixel is two canvas units
    rect(canvas, "box", {200, 0}, {100, 100});
    go();
    auto& es = EventSystem::get();
    EXPECT_EQ(names(es.raycastAll({270 + 100, 480})), (std::vector<std::string>{"box"}));
    EXPECT_TRUE(es.raycastAll({270 + 200, 480}).empty());
}

// ---- press and click ----------------------------------------------------------------------------

class Clicks : public StageTest {};

TEST_F(Clicks, ReleaseMustLandOnTheSameControl) {
    struct Case {
        const char* what;
        glm::vec2 press, release;
        int clicks;
    };
    const Case cases[] = {
        {"tap on it", {0, 0}, {0, 0}, 1},
        {"moved within it", {-40, 0}, {40, 30}, 1},
        {"released elsewhere", {0, 0}, {300, 0}, 0},
        {"pressed elsewhere", {300, 0}, {0, 0}, 0},
        {"released on another button", {0, 0}, {0, 300}, 0},
    };
    Button* btn = rect(canvas, "btn", {0, 0}, {100, 100})->addComponent<Button>();
    Button* other = rect(canvas, "other", {0, 300}, {100, 100})->addComponent<Button>();
    auto n = counter(btn);
    auto nOther = counter(other);
    go();
    for (const Case& c : cases) {
        *n = *nOther = 0;
        down(at(c.press));
        move(at(c.release));
        up();
        EXPECT_EQ(*n, c.clicks) << c.what;
        EXPECT_EQ(*nOther, 0) << c.what;
    }
}

TEST_F(Clicks, GoesToTheFirstClickableUpwards) {
    Node* outerNode = rect(canvas, "outer", {0, 0}, {600, 600});
    Button* outer = outerNode->addComponent<Button>();
    Node* innerNode = rect(outerNode, "inner", {0, 0}, {200, 200});
    Button* inner = innerNode->addComponent<Button>();
    rect(innerNode, "label", {0, 0}, {50, 50});  // a plain image over the inner button
    Node* offNode = rect(outerNode, "disabled", {0, 250}, {80, 80});
    Button* off = offNode->addComponent<Button>();
    off->interactable = false;
    auto nOuter = counter(outer);
    auto nInner = counter(inner);
    auto nOff = counter(off);
    go();

    tap(at({0, 0}));  // on the label: the inner button takes it, not the outer one
    EXPECT_EQ(*nInner, 1);
    EXPECT_EQ(*nOuter, 0);
    tap(at({250, -250}));
    EXPECT_EQ(*nOuter, 1);
    EXPECT_TRUE(EventSystem::handlesEvents(*innerNode));
    EXPECT_FALSE(EventSystem::handlesEvents(*innerNode->child(0)));
    tap(at({0, 250}));  // a control that cannot be used swallows the click
    EXPECT_EQ(*nOff, 0);
    EXPECT_EQ(*nOuter, 1);
}

TEST_F(Clicks, TintWhileHeldAndRestored) {
    Node* bn = rect(canvas, "btn", {0, 0}, {100, 100});
    Image* img = bn->getComponent<Image>();
    img->color = {1, 0.5f, 1, 1};
    Button* b = bn->addComponent<Button>();
    b->pressedTint = {0.5f, 0.5f, 0.5f, 1};
    go();
    down(at({0, 0}));
    EXPECT_TRUE(b->pressed);
    EXPECT_FLOAT_EQ(img->color.r, 0.5f);
    EXPECT_FLOAT_EQ(img->color.g, 0.25f);
    img->color.a = 0.3f;  // something else fades it while held: that stays
    up();
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(img->color, (Color{1, 0.5f, 1, 0.3f}));
}

TEST_F(Clicks, ControlHiddenOrDestroyedWhileHeld) {
    Button* hidden = rect(canvas, "hidden", {-200, 0}, {100, 100})->addComponent<Button>();
    Button* doomed = rect(canvas, "doomed", {200, 0}, {100, 100})->addComponent<Button>();
    auto* trig = doomed->node()->addComponent<EventTrigger>();
    int released = 0;
    trig->onRelease.push_back([&] { ++released; });
    auto nHidden = counter(hidden);
    go();

    down(at({-200, 0}));
    hidden->node()->setActive(false);
    up();
    EXPECT_EQ(*nHidden, 0);
    hidden->node()->setActive(true);
    tap(at({-200, 0}));
    EXPECT_EQ(*nHidden, 1);

    // A release handler on the control itself hides it: the click no longer applies.
    Node* shy = rect(canvas, "shy", {0, 300}, {100, 100});
    auto nShy = counter(shy->addComponent<Button>());
    shy->addComponent<EventTrigger>()->onRelease.push_back([shy] { shy->setActive(false); });
    tap(at({0, 300}));
    EXPECT_FALSE(shy->activeSelf());
    EXPECT_EQ(*nShy, 0);

    down(at({200, 0}));
    doomed->node()->destroy();
    frame();  // the node leaves the tree at the end of this frame
    up();     // nothing left to release or click; must not touch freed components
    EXPECT_EQ(released, 0);
}

TEST_F(Clicks, ToggleFlipsAndReports) {
    Node* tn = rect(canvas, "toggle", {0, 0}, {100, 100});
    Node* mark = rect(tn, "mark", {0, 0}, {40, 40});
    Toggle* t = tn->addComponent<Toggle>();
    t->checkmark = mark;
    std::vector<bool> seen;
    t->addListener([&](bool on) { seen.push_back(on); });
    go();
    EXPECT_FALSE(mark->activeSelf());  // mirrors isOn once shown

    tap(at({0, 0}));  // the tap lands on the mark, a child: the toggle still takes it
    EXPECT_TRUE(t->isOn);
    EXPECT_TRUE(mark->activeSelf());
    tap(at({0, 0}));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    t->setIsOn(false);  // no change, no report
    t->setIsOnWithoutNotify(true);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(mark->activeSelf());
    t->interactable = false;
    tap(at({0, 0}));
    EXPECT_TRUE(t->isOn);
}

TEST_F(Clicks, TriggerPressAndReleaseWherever) {
    Node* pad = rect(canvas, "pad", {0, 0}, {200, 200});
    auto* trig = pad->addComponent<EventTrigger>();
    std::vector<std::string> log;
    trig->onPress.push_back([&] { log.push_back("press"); });
    trig->onRelease.push_back([&] { log.push_back("release"); });
    rect(pad, "icon", {0, 0}, {50, 50});
    go();
    down(at({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"press"}));
    move(at({500, 0}));
    up();
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
    tap(at({400, 400}));  // off the pad
    EXPECT_EQ(log.size(), 2u);
}

// A touch the system takes over (a gesture, a call) is released without a click, whether the
// cancel comes while the finger is down or just after the platform reported it as a lift.
TEST_F(Clicks, ACancelledTouchReleasesWithoutAClick) {
    struct Case {
        const char* what;
        std::function<void(Input&)> inOneFrame;  // after a press held since the frame before
        int clicks, releases;
    };
    const Case cases[] = {
        {"cancelled while held", [](Input& in) { in.cancelPointer(); }, 0, 1},
        {"lifted, then said to be cancelled",
         [](Input& in) {
             in.release();
             in.cancelPointer();
         },
         0, 1},
        {"lifted as usual", [](Input& in) { in.release(); }, 1, 1},
        {"lifted, pressed again, and the new press cancelled",
         [](Input& in) {
             in.release();
             in.press(in.pointerPos);
             in.cancelPointer();
         },
         1, 1},
    };
    Node* btnNode = rect(canvas, "btn", {0, 0}, {200, 200});
    Button* btn = btnNode->addComponent<Button>();
    auto* trig = btnNode->addComponent<EventTrigger>();
    int releases = 0;
    trig->onRelease.push_back([&] { ++releases; });
    auto clicks = counter(btn);
    go();
    Input& in = Engine::get().input;
    for (const Case& c : cases) {
        *clicks = releases = 0;
        down(at({0, 0}));
        c.inOneFrame(in);
        frame();
        EXPECT_EQ(*clicks, c.clicks) << c.what;
        EXPECT_EQ(releases, c.releases) << c.what;
        EXPECT_FALSE(btn->pressed) << c.what;
        up();  // a late lift of the cancelled finger clicks nothing more
        EXPECT_EQ(*clicks, c.clicks) << c.what;
        EXPECT_EQ(releases, c.releases) << c.what;
    }
    // A cancel with nothing held does nothing, and the next tap clicks.
    *clicks = 0;
    in.cancelPointer();
    frame();
    tap(at({0, 0}));
    EXPECT_EQ(*clicks, 1);
}

// The platform's cancel comes from another thread; the front end takes it before its frame.
TEST_F(Clicks, APostedCancelIsTakenOnce) {
    Button* btn = rect(canvas, "btn", {0, 0}, {200, 200})->addComponent<Button>();
    auto clicks = counter(btn);
    go();
    down(at({0, 0}));
    std::thread([] { Input::postCancel(); }).join();
    ASSERT_TRUE(Input::takePostedCancel());
    EXPECT_FALSE(Input::takePostedCancel());
    Engine::get().input.cancelPointer();
    frame();
    up();
    EXPECT_EQ(*clicks, 0);
}

// ---- drags --------------------------------------------------------------------------------------

class Drags : public StageTest {};

TEST_F(Drags, ScrollContentFollowsTheFinger) {
    screen = {540, 960};  // two canvas units per pixel
    Node* view = rect(canvas, "view", {0, 0}, {1080, 800}, false);
    view->setLocalScale({4, 4, 1});  // one unit of the content's parent is two pixels
    Node* content = rect(view, "content", {0, 0}, {2000, 300});
    auto* scroll = content->addComponent<ScrollContent>();
    Button* page = rect(content, "page", {0, 0}, {200, 200})->addComponent<Button>();
    auto clicks = counter(page);
    go();

    glm::vec2 start = at({0, 0});
    glm::vec3 before = content->worldPosition();
    down(start);
    EXPECT_TRUE(scroll->dragging);
    move(start + glm::vec2(-30, 0));
    move(start + glm::vec2(-80, 40));  // vertical movement is not followed
    glm::vec3 after = content->worldPosition();
    // World units are canvas units, two to the pixel here: the content moved exactly as far as
    // the finger.
    EXPECT_NEAR(after.x - before.x, -160, 1e-3);
    EXPECT_NEAR(after.y - before.y, 0, 1e-3);
    EXPECT_NEAR(content->localPosition().x, -40, 1e-3);
    up();
    EXPECT_FALSE(scroll->dragging);
    // The page moved with the finger and the release landed on it, but a swipe is no click.
    EXPECT_EQ(*clicks, 0);

    // A small wobble is still a tap.
    down(at({-40, 0}));
    move(at({-40, 0}) + glm::vec2(3, 0));
    up();
    EXPECT_EQ(*clicks, 1);
}

TEST_F(Drags, SliderTakesThePointAndFollows) {
    Node* sn = rect(canvas, "slider", {0, 0}, {400, 40});
    Node* handle = rect(sn, "handle", {0, 0}, {30, 30});
    Node* fill = rect(sn, "fill", {0, 0}, {400, 40});
    Slider* s = sn->addComponent<Slider>();
    s->handle = handle;
    s->fill = fill;
    std::vector<float> seen;
    s->onValueChanged.push_back([&](float v) { seen.push_back(v); });
    go();

    down(at({100, 0}));  // three quarters along
    EXPECT_NEAR(s->value, 0.75f, 1e-4);
    move(at({-1000, 0}));  // past the end: clamped
    EXPECT_FLOAT_EQ(s->value, 0.f);
    up();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NEAR(handle->localPosition().x, -200, 1e-3);
    s->value = 0.5f;  // set directly, as the layout or a scenario would
    frame();
    EXPECT_NEAR(handle->localPosition().x, 0, 1e-3);
    EXPECT_FLOAT_EQ(fill->getComponent<Image>()->fillAmount, 0.5f);
}
