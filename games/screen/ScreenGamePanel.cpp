// The broken-screen prank's setup, its two triggers, the crack and the double tap that clears it.
#include "games/screen/ScreenGamePanel.h"

#include <string>

#include "host/Constant.h"
#include "shell/AudioManager.h"
#include "shell/GameManager.h"
#include "shell/PanelManager.h"

namespace {

void clickSound() {
    if (AudioManager::instance) AudioManager::instance->PlayVoiceByType(SE_Type::点击音效1, false);
}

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

pb::Image* imageOf(pb::Button* b) { return b ? b->getComponent<pb::Image>() : nullptr; }

void setAlpha(pb::Image* img, float alpha) {
    if (GameManager::instance)
        GameManager::instance->ChangeImgAlpha(img, alpha);
    else if (img)
        img->setAlpha(alpha);
}

}  // namespace

void ScreenGamePanel::awake() {
    if (nextBtn) nextBtn->addListener([this] { onNext(); });
    if (lastBtn) lastBtn->addListener([this] { onLast(); });
    if (returnBtn)
        returnBtn->addListener([] {
            clickSound();
            PanelManager::instance->OpenPanel(PanelType::ScreenMenuPanel);
        });
    if (startBtn) startBtn->addListener([this] { onStart(); });
    if (brokenFade) brokenFade->addListener([this] { onTap(); });
    if (touchToggle) touchToggle->addListener([this](bool on) { ChangeTouchMode(on); });
    if (waitTimeToggle) waitTimeToggle->addListener([this](bool on) { ChangeWaitTimeMode(on); });
}

void ScreenGamePanel::Init(int index) {
    node()->setActive(true);
    showLevel(index);
    if (timeList) timeList->setActive(false);
    selectTouchMode();
    waitTime = 5;
    if (timeText) timeText->text = std::to_string(waitTime) + "秒";
    if (playUIs) playUIs->setActive(true);
    setAlpha(imageOf(brokenFade), 0);
    waitBroken = false;
    waitIndex = 0;
    if (snakeAnim) snakeAnim->setActive(false);
    isBroken = false;
}

void ScreenGamePanel::ChangeTouchMode(bool /*on*/) {
    clickSound();
    selectTouchMode();
}

void ScreenGamePanel::ChangeWaitTimeMode(bool /*on*/) {
    clickSound();
    selectWaitTimeMode();
}

void ScreenGamePanel::ListSwtich() {
    clickSound();
    if (timeList) timeList->setActive(!timeList->activeSelf());
}

void ScreenGamePanel::ChangeTimeNum(int num) {
    clickSound();
    waitTime = num;
    if (timeText) timeText->text = std::to_string(num) + "秒";
    if (timeList) timeList->setActive(false);
}

pb::Routine ScreenGamePanel::BrokenScreen() {
    co_await pb::seconds(0.2f);
    if (isTouchMode && waitBroken && !isBroken) breakScreen();
}

void ScreenGamePanel::ShowBroken() {
    pb::Image* img = imageOf(brokenFade);
    if (img && levelIndex >= 0 && levelIndex < int(brokenSprites.size()))
        img->sprite = brokenSprites[levelIndex];
    if (AudioManager::instance) AudioManager::instance->PlayVoiceByClip(brokenClip, false);
    setAlpha(img, 1);
    waitBroken = false;
    isBroken = true;
    if (Constant::instance) Constant::instance->changeState(3);
}

void ScreenGamePanel::update(float dt) {
    if (doubleClickTime > 0) doubleClickTime -= dt;
    if (waitIndex > 0) {
        waitIndex -= dt;
        if (waitIndex <= 0 && waitBroken && !isBroken) breakScreen();
    }
}

void ScreenGamePanel::selectTouchMode() {
    isTouchMode = true;
    showMarks(touchToggle, waitTimeToggle);
}

void ScreenGamePanel::selectWaitTimeMode() {
    isTouchMode = false;
    showMarks(waitTimeToggle, touchToggle);
}

void ScreenGamePanel::showLevel(int index) {
    levelIndex = index;
    if (levelImg && index >= 0 && index < int(imgSprites.size()))
        levelImg->sprite = imgSprites[index];
}

void ScreenGamePanel::onNext() {
    clickSound();
    int next = levelIndex + 1;
    if (next == int(imgSprites.size())) next = 0;
    showLevel(next);
}

void ScreenGamePanel::onLast() {
    clickSound();
    showLevel(levelIndex == 0 ? int(imgSprites.size()) - 1 : levelIndex - 1);
}

void ScreenGamePanel::onStart() {
    clickSound();
    if (!isTouchMode) {
        waitBroken = true;
        waitIndex = float(waitTime);
    }
    if (playUIs) playUIs->setActive(false);
}

void ScreenGamePanel::onTap() {
    if (doubleClickTime > 0) {
        if (playUIs) playUIs->setActive(true);
        waitBroken = false;
        doubleClickTime = 0;
        setAlpha(imageOf(brokenFade), 0);
        if (snakeAnim) snakeAnim->setActive(false);
        waitIndex = 0;
        isBroken = false;
        return;
    }
    doubleClickTime = 0.2f;
    waitBroken = true;
    startRoutine(BrokenScreen());
}

void ScreenGamePanel::breakScreen() {
    if (levelIndex == kSnakeLevel) {
        if (snakeAnim) snakeAnim->setActive(true);
        waitBroken = false;
        isBroken = true;
        return;
    }
    ShowBroken();
}
