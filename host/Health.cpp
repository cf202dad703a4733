// The notice decides on its first frame: skipped on "none", "overseas" and "hwedu" (asked anew for
// each comparison), otherwise shown for 3 s. The language code is written in both cases.
#include "host/Health.h"

#include "host/Constant.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"

namespace {
constexpr const char* kNoticeStage = "health";
constexpr float kNoticeSeconds = 3.f;
const pb::CodeText kHolder{"著作权人：{}"};
const pb::CodeText kNumber{"登记号：{}"};
}  // namespace

void Health::Initialize() {
    pb::Engine& e = pb::Engine::get();
    if (e.stageName() == kNoticeStage) return;
    // Loaded at once, before any first frame of the stage it replaces: that stage only awoke.
    e.loadStageNow(kNoticeStage);
}

void Health::DownHealth() { pb::Engine::get().requestStage(NextScene); }

void Health::start() {
    Constant* c = Constant::instance;
    if (!c) {
        pb::Log::error("没有 Constant，跳过提示");
        DownHealth();
        return;
    }
    const bool skip =
        c->getChannel() == "none" || c->getChannel() == "overseas" || c->getChannel() == "hwedu";
    if (skip) {
        if (health) health->setActive(false);
        DownHealth();
    } else {
        if (health) health->setActive(true);
        setChildText("Agency", kHolder(c->getRuanZhu()));
        setChildText("Software", kNumber(c->getSoftware()));
        startRoutine(waitDownHealth());
    }
    pb::Prefs::get().setString("lang", c->getChannel() == "overseas" ? "en" : "zh");
}

void Health::setChildText(const char* child, const std::string& text) {
    pb::Node* n = nullptr;
    for (int i = 0, e = health ? health->childCount() : 0; i < e && !n; ++i)
        if (health->child(i)->name == child) n = health->child(i);
    pb::Text* t = n ? n->getComponent<pb::Text>() : nullptr;
    if (!t) {
        pb::Log::error(std::string("提示缺少文字：") + child);
        return;
    }
    t->text = text;
}

pb::Routine Health::waitDownHealth() {
    co_await pb::seconds(kNoticeSeconds);
    DownHealth();
}
