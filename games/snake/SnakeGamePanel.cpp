// The snake prank's setup, its two triggers and the double tap that resets it.
#include "games/snake/SnakeGamePanel.h"

#include <string>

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

void setFadeAlpha(pb::Button* fade, float alpha) {
    pb::Image* img = fade ? fade->getComponent<pb::Image>() : nullptr;
    if (GameManager::instance)
        GameManager::instance->ChangeImgAlpha(img, alpha);
    else if (img)
        img->setAlpha(alpha);
}

}  // namespace

void SnakeGamePanel::awake() {
    if (nextBtn) nextBtn->addListener([this] { onNext(); });
    if (lastBtn) lastBtn->addListener([this] { onLast(); });
    if (returnBtn)
        returnBtn->addListener([] {
            clickSound();
            PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
        });
    if (startBtn) startBtn->addListener([this] { onStart(); });
    if (brokenFade) brokenFade->addListener([this] { onTap(); });
    if (touchToggle) touchToggle->addListener([this](bool on) { ChangeTouchMode(on); });
    if (waitTimeToggle) waitTimeToggle->addListener([this](bool on) { ChangeWaitTimeMode(on); });
}

void SnakeGamePanel::Init(int index) {
    node()->setActive(true);
    showLevel(index);
    if (timeList) timeList->setActive(false);
    selectTouchMode();
    waitTime = 5;
    if (timeText) timeText->text = std::to_string(waitTime) + "秒";
    if (playUIs) playUIs->setActive(true);
    setFadeAlpha(brokenFade, 0);
    waitBroken = false;
    waitIndex = 0;
    hideSnakes();
    isBroken = false;
}

void SnakeGamePanel::ChangeTouchMode(bool /*on*/) {
    clickSound();
    selectTouchMode();
}

void SnakeGamePanel::ChangeWaitTimeMode(bool /*on*/) {
    clickSound();
    selectWaitTimeMode();
}

void SnakeGamePanel::ListSwtich() {
    clickSound();
    if (timeList) timeList->setActive(!timeList->activeSelf());
}

void SnakeGamePanel::ChangeTimeNum(int num) {
    clickSound();
    waitTime = num;
    if (timeText) timeText->text = std::to_string(num) + "秒";
    if (timeList) timeList->setActive(false);
}

pb::Routine SnakeGamePanel::BrokenScreen() {
    co_await pb::seconds(0.2f);
    if (isTouchMode && waitBroken && !isBroken) triggerSnake();
}

void SnakeGamePanel::update(float dt) {
    if (doubleClickTime > 0) doubleClickTime -= dt;
    if (waitIndex > 0) {
        waitIndex -= dt;
        if (waitIndex <= 0 && waitBroken && !isBroken) triggerSnake();
    }
}

void SnakeGamePanel::selectTouchMode() {
    isTouchMode = true;
    showMarks(touchToggle, waitTimeToggle);
}

void SnakeGamePanel::selectWaitTimeMode() {
    isTouchMode = false;
    showMarks(waitTimeToggle, touchToggle);
}

void SnakeGamePanel::showLevel(int index) {
    levelIndex = index;
    if (levelImg && index >= 0 && index < int(imgSprites.size()))
        levelImg->sprite = imgSprites[index];
}

void SnakeGamePanel::onNext() {
    clickSound();
    int next = levelIndex + 1;
    if (next == int(imgSprites.size())) next = 0;
    showLevel(next);
}

void SnakeGamePanel::onLast() {
    clickSound();
    showLevel(levelIndex == 0 ? int(imgSprites.size()) - 1 : levelIndex - 1);
}

void SnakeGamePanel::onStart() {
    clickSound();
    if (!isTouchMode) {
        waitBroken = true;
        waitIndex = float(waitTime);
    }
    if (playUIs) playUIs->setActive(false);
}

void SnakeGamePanel::onTap() {
    if (doubleClickTime > 0) {
        if (playUIs) playUIs->setActive(true);
        waitBroken = false;
        doubleClickTime = 0;
        hideSnakes();
        waitIndex = 0;
        isBroken = false;
        return;
    }
    doubleClickTime = 0.2f;
    waitBroken = true;
    startRoutine(BrokenScreen());
}

void SnakeGamePanel::triggerSnake() {
    if (!snakeAnims.empty() && snakeAnims[0]) snakeAnims[0]->setActive(true);
    waitBroken = false;
    isBroken = true;
}

void SnakeGamePanel::hideSnakes() {
    for (pb::Node* n : snakeAnims)
        if (n) n->setActive(false);
}
