// The two screen pranks' shared set-up, triggers and double-tap reset.
#include "shell/PrankPanel.h"

#include <climits>
#include <string>

#include "Log.h"
#include "Reflect.h"
#include "shell/AudioManager.h"
#include "shell/GameManager.h"
#include "shell/PanelManager.h"

namespace {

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

// Counts a seconds field down by dt, keeping the sum in double precision. Float steps of 1/60 s
// drift: a 3 s countdown would end a frame after its 3 s have passed, and the 0.2 s double-tap
// window would stay open a frame past the 0.2 s wait of BrokenScreen. A value written to the
// field from outside is taken up as it is.
void countDown(float& field, double& left, float dt) {
    if (float(left) != field) left = field;
    left -= dt;
    field = float(left);
}

}  // namespace

void PrankPanel::clickSound() {
    if (AudioManager::instance) AudioManager::instance->PlayVoiceByType(SE_Type::点击音效1, false);
}

void PrankPanel::setFadeAlpha(float alpha) {
    pb::Image* img = brokenFade ? brokenFade->getComponent<pb::Image>() : nullptr;
    if (GameManager::instance)
        GameManager::instance->ChangeImgAlpha(img, alpha);
    else if (img)
        img->setAlpha(alpha);
}

void PrankPanel::awake() {
    if (nextBtn) nextBtn->addListener([this] { onNext(); });
    if (lastBtn) lastBtn->addListener([this] { onLast(); });
    if (returnBtn)
        returnBtn->addListener([this] {
            clickSound();
            PanelManager::instance->OpenPanel(returnPanel());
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
    if (timeText) timeText->text = std::to_string(waitTime) + "秒";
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
    if (timeText) timeText->text = std::to_string(num) + "秒";
    if (timeList) timeList->setActive(false);
}

pb::Routine PrankPanel::BrokenScreen() {
    co_await pb::seconds(0.2f);
    if (isTouchMode && waitBroken && !isBroken) trigger();
}

void PrankPanel::update(float dt) {
    if (doubleClickTime > 0) countDown(doubleClickTime, doubleClickLeft_, dt);
    if (waitIndex > 0) {
        countDown(waitIndex, waitLeft_, dt);
        if (waitIndex <= 0 && waitBroken && !isBroken) trigger();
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
    startRoutine(BrokenScreen());
}

void registerPrankPanelType() {
    using P = PrankPanel;
    pb::registerComponent<P, PanelBase>("PrankPanel")
        .field("levelIndex", &P::levelIndex)
        .field("imgSprites", &P::imgSprites)
        .field("levelImg", &P::levelImg)
        .field("nextBtn", &P::nextBtn)
        .field("lastBtn", &P::lastBtn)
        .field("returnBtn", &P::returnBtn)
        .field("startBtn", &P::startBtn)
        .field("timeList", &P::timeList)
        .field("isTouchMode", &P::isTouchMode)
        .field("waitTime", &P::waitTime)
        .field("timeText", &P::timeText)
        .field("touchToggle", &P::touchToggle)
        .field("waitTimeToggle", &P::waitTimeToggle)
        .field("playUIs", &P::playUIs)
        .field("brokenFade", &P::brokenFade)
        .field("doubleClickTime", &P::doubleClickTime)
        .field("waitBroken", &P::waitBroken)
        .field("waitIndex", &P::waitIndex)
        .field("isBroken", &P::isBroken)
        .op("ChangeTouchMode", &P::ChangeTouchMode)
        .op("ChangeWaitTimeMode", &P::ChangeWaitTimeMode)
        .op("ListSwtich", &P::ListSwtich)
        .op("ChangeTimeNum", &P::ChangeTimeNum);
}
