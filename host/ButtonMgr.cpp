// Each button decides once, on its first frame; every channel test asks the bridge anew, so the
// log shows one query per comparison.
#include "host/ButtonMgr.h"

#include <string>

#include "host/Constant.h"
#include "platform/assets/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Image.h"

// Start hooks up the click and settles visibility once from the bridge's answers; a later change
// of channel or reward flag is not picked up. Clicks look the bridge up again and are dispatched
// by the same kind that decided visibility.
void ButtonMgr::awake() { btn = getComponent<pb::Button>(); }

// Hiding comes before the bridge check, so a missing bridge or a refused kind both leave the
// button hidden.
void ButtonMgr::start() {
    if (btn) btn->addListener([this] { onClick(); });
    node()->setActive(false);
    if (!Constant::instance) {
        pb::Log::error("没有 Constant，按钮保持隐藏");
        return;
    }
    if (!allowed()) return;
    node()->setActive(true);
    if (name == BTN::AGE) showAgePicture();
}

// In test mode the bridge answers "none" for the channel and false for the reward, so YINSI and
// REWARD stay hidden while AGE, which excludes only "overseas", is shown.
bool ButtonMgr::allowed() {
    Constant& c = *Constant::instance;
    switch (name) {
        case BTN::REWARD:
            return c.getReward();
        case BTN::MOREGAME:
            return c.getChannel() == "oppo";
        case BTN::YINSI:
            return c.getChannel() != "none" && c.getChannel() != "overseas";
        case BTN::KEFU:
            return c.getChannel() == "oppo" || c.getChannel() == "vivo" ||
                   c.getChannel() == "hwedu";
        case BTN::EXIT:
            return true;
        case BTN::AGE:
            return c.getChannel() != "overseas";
        case BTN::LANG:
            return c.getChannel() == "hw";
        case BTN::INSTALL:
        case BTN::NATIVEICON:
            return false;
    }
    return false;
}

// The age becomes the picture's file name: the test answer 18 loads "My/Textrues/18".
void ButtonMgr::showAgePicture() {
    const int age = Constant::instance->getAge();
    auto* img = getComponent<pb::Image>();
    if (!img) return;
    // No picture for that age: the badge keeps its own.
    img->overrideSprite = pb::Resources::loadPicture("My/Textrues/" + std::to_string(age));
}

// REWARD and LANG fall to the default here; their actions are clickReward and changeLang.
void ButtonMgr::onClick() {
    Constant* c = Constant::instance;
    if (!c) return;
    switch (name) {
        case BTN::MOREGAME:
            c->moreGame();
            break;
        case BTN::YINSI:
            c->clickYS();
            break;
        case BTN::KEFU:
            c->clickKF();
            break;
        case BTN::EXIT:
            c->exit();
            break;
        default:
            break;
    }
}

void ButtonMgr::clickReward() {
    Constant::get().openVideo([] { pb::Log::log("激励回调成功"); });
}

// An unset language reads as "", so the first switch stores "zh".
void ButtonMgr::changeLang() {
    pb::Prefs& p = pb::Prefs::get();
    p.setString("lang", p.getString("lang", "") == "zh" ? "en" : "zh");
}
