// The banner lives on a child node, so the notice keeps counting while it is hidden.
#include "shell/Notice.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SingleInstance.h"

Notice* Notice::instance = nullptr;

Notice::~Notice() { pb::releaseInstance(instance, this); }

void Notice::awake() {
    pb::claimInstance(instance, this, pb::InstancePolicy::FirstStays);
    // The layout's own alphas are read before any fade touches them; applyFade scales from these,
    // so repeated fades do not compound.
    if (box)
        if (auto* img = box->getComponent<pb::Image>()) boxAlpha_ = img->alpha();
    if (text) textAlpha_ = text->color.a;
    if (box) box->setActive(false);
}

void Notice::say(const std::string& name) {
    if (instance) instance->Show(name);
}

void Notice::Show(std::string name) {
    auto it = messages.find(name);
    // An unknown name leaves a notice already on screen, and its countdown, untouched.
    if (it == messages.end()) {
        pb::Log::warning("Notice: no message \"" + name + "\"");
        return;
    }
    if (text) text->text = it->second;
    shown_ = name;
    left_ = showTime;
    if (box) box->setActive(true);
    // A previous notice may have faded the alphas to 0, so they are recomputed at once instead of
    // on the next update.
    applyFade();
}

void Notice::Hide(const std::string& name) {
    if (left_ <= 0 || shown_ != name) return;
    left_ = 0;
    if (box) box->setActive(false);
}

void Notice::update(float dt) {
    if (left_ <= 0) return;
    left_ = std::max(0.f, left_ - dt);
    if (left_ <= 0 && box) box->setActive(false);
    applyFade();
}

void Notice::applyFade() {
    // With fadeTime 0.3, 2 s left clamps to 1 and 0.15 s left gives 0.5; a fadeTime of 0 skips the
    // division and keeps full alpha until the box is hidden.
    const float f = fadeTime > 0 ? std::clamp(left_ / fadeTime, 0.f, 1.f) : 1.f;
    if (box)
        if (auto* img = box->getComponent<pb::Image>()) img->setAlpha(boxAlpha_ * f);
    if (text) text->color.a = textAlpha_ * f;
}

void registerNoticeType() {
    PB_COMPONENT(Notice)
        .PB_FIELDS(box, text, messages, showTime, fadeTime)
        .PB_OPS(Show)
        .property("showing", &Notice::showing);
}
