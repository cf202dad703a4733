// The two screen pranks' shared set-up, triggers and double-tap reset.
#include "shell/PrankPanel.h"

#include <climits>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Texts.h"
#include "shell/AudioManager.h"
#include "shell/GameManager.h"
#include "shell/PanelManager.h"

namespace {

const pb::CodeText kSeconds{"{}秒"};

// The mark of a mode toggle: first child, three times down.
pb::Node* markOf(pb::Toggle* t) {
    pb::Node* n = t ? t->node() : nullptr;
    for (int i = 0; i < 3 && n; ++i) n = n->child(0);
    return n;
}

void showMarks(pb::Toggle* selected, pb::Toggle* other) {
    if (pb::Node* m = markOf(selected)) m->setActive(true);
    if (pb::Node* m = markOf(other)) m->setActive(false);
    if (selected) selected->interactable = false;
    if (other) other->interactable = true;
}

}  // namespace

void PrankPanel::setFadeAlpha(float alpha) {
    pb::Image* img = brokenFade ? brokenFade->getComponent<pb::Image>() : nullptr;
    GameManager::get().ChangeImgAlpha(img, alpha);
}

void PrankPanel::awake() {
    if (nextBtn) nextBtn->addListener([this] { onNext(); });
    if (lastBtn) lastBtn->addListener([this] { onLast(); });
    if (returnBtn)
        returnBtn->addListener([this] {
            clickSound();
            PanelManager::get().OpenPanel(returnPanel());
        });
    if (startBtn) startBtn->addListener([this] { onStart(); });
    if (brokenFade) brokenFade->addListener([this] { onTap(); });
    if (touchToggle) touchToggle->addListener([this](bool on) { ChangeTouchMode(on); });
    if (waitTimeToggle) waitTimeToggle->addListener([this](bool on) { ChangeWaitTimeMode(on); });
}

void PrankPanel::Init(int index) {
    node()->setActive(true);
    showLevel(index);
    if (timeList) timeList->setActive(false);
    selectTouchMode();
    waitTime = 5;
    if (timeText) timeText->text = kSeconds(std::to_string(waitTime));
    if (playUIs) playUIs->setActive(true);
    setFadeAlpha(0);
    waitBroken = false;
    waitIndex = 0;
    hidePrank();
    isBroken = false;
}

void PrankPanel::ChangeTouchMode(bool /*on*/) {
    clickSound();
    selectTouchMode();
}

void PrankPanel::ChangeWaitTimeMode(bool /*on*/) {
    clickSound();
    selectWaitTimeMode();
}

void PrankPanel::ListSwtich() {
    clickSound();
    if (timeList) timeList->setActive(!timeList->activeSelf());
}

void PrankPanel::ChangeTimeNum(int num) {
    clickSound();
    waitTime = num;
    if (timeText) timeText->text = kSeconds(std::to_string(num));
    if (timeList) timeList->setActive(false);
}

pb::Routine PrankPanel::BrokenScreen() {
    co_await pb::seconds(0.2f);
    if (isTouchMode && waitBroken && !isBroken) trigger();
}

void PrankPanel::strikeAt(glm::vec2 at) {
    if (!isTouchMode || isBroken || !playUIs || playUIs->activeSelf()) return;
    tapPoint_ = at;
    trigger();
}

void PrankPanel::update(float dt) {
    // Counted exactly to the frame: the 0.2 s double-tap window closes in the frame the 0.2 s
    // wait of BrokenScreen ends, and a 3 s countdown triggers in the frame 3 s have passed.
    if (doubleClickTime > 0) {
        doubleClick_.follow(doubleClickTime);
        doubleClick_.tick(dt);
        doubleClickTime = doubleClick_.left();
    }
    if (waitIndex > 0) {
        wait_.follow(waitIndex);
        const bool expired = wait_.tick(dt);
        waitIndex = wait_.left();
        if (expired && waitBroken && !isBroken) trigger();
    }
}

void PrankPanel::selectTouchMode() {
    isTouchMode = true;
    showMarks(touchToggle, waitTimeToggle);
}

void PrankPanel::selectWaitTimeMode() {
    isTouchMode = false;
    showMarks(waitTimeToggle, touchToggle);
}

void PrankPanel::showLevel(int index) {
    levelIndex = index;
    // A number from outside the list (a chooser entry numbered wrongly, a host with any index)
    // is refused: the preview keeps what it shows.
    if (index < 0 || index >= int(imgSprites.size())) {
        pb::Log::error("出错");
        return;
    }
    if (levelImg) levelImg->sprite = imgSprites[std::size_t(index)];
}

// Wrapping around the previews. A refused number kept in levelIndex steps on from itself; at the
// ends of the int range it wraps too, so that no arithmetic overflows.
void PrankPanel::onNext() {
    clickSound();
    const int last = int(imgSprites.size()) - 1;
    showLevel(levelIndex == last || levelIndex == INT_MAX ? 0 : levelIndex + 1);
}

void PrankPanel::onLast() {
    clickSound();
    const int last = int(imgSprites.size()) - 1;
    showLevel(levelIndex == 0 || levelIndex == INT_MIN ? last : levelIndex - 1);
}

void PrankPanel::onStart() {
    clickSound();
    if (!isTouchMode) {
        waitBroken = true;
        waitIndex = float(waitTime);
    }
    if (playUIs) playUIs->setActive(false);
}

void PrankPanel::onTap() {
    if (doubleClickTime > 0) {
        if (playUIs) playUIs->setActive(true);
        waitBroken = false;
        doubleClickTime = 0;
        hidePrank();
        waitIndex = 0;
        isBroken = false;
        return;
    }
    doubleClickTime = 0.2f;
    waitBroken = true;
    tapPoint_ = {0, 0};
    if (pb::Canvas* canvas = pb::Canvas::main(); canvas && brokenFade) {
        pb::Node* target = brokenFade->node();
        tapPoint_ = canvas->screenToLocal(target, pb::Engine::get().input.pointerPos) -
                    (target->rectMin() + target->rectSize() * 0.5f);
    }
    startRoutine(BrokenScreen());
}

void registerPrankPanelType() {
    PB_COMPONENT(PrankPanel, PanelBase)
        .PB_FIELDS(levelIndex, imgSprites, levelImg, nextBtn, lastBtn, returnBtn, startBtn,
                   timeList, isTouchMode, waitTime, timeText, touchToggle, waitTimeToggle, playUIs,
                   brokenFade, doubleClickTime, waitBroken, waitIndex, isBroken)
        .PB_OPS(ChangeTouchMode, ChangeWaitTimeMode, ListSwtich, ChangeTimeNum);
}
