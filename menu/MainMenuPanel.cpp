// The main menu: page swiping with its release rule, the game buttons and the settings sheet.
#include "menu/MainMenuPanel.h"

#include <algorithm>
#include <cmath>

#include "host/Constant.h"
#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "shell/AudioManager.h"
#include "shell/PanelManager.h"

// Puts the settings sheet back to closed on top of the base set-up; the gear button's listener
// from start() opens it again.
void MainMenuPanel::Init() {
    PanelBase::Init();
    if (settingPanel) settingPanel->setActive(false);
}

// Also registered as an operation, so it can be called by name without the press animation. A
// value outside the enumeration opens nothing and only logs an error.
void MainMenuPanel::JumpGame(GameType type) {
    PanelManager& pm = PanelManager::get();
    switch (type) {
        case GameType::屏幕恶搞:
            pm.OpenPanel(PanelType::ScreenMenuPanel);
            break;
        case GameType::声音恶搞:
            pm.OpenPanel(PanelType::VoiceMenuPanel);
            break;
        case GameType::炸弹模拟:
            pm.OpenPanel(PanelType::BoomMenuPanel);
            break;
        case GameType::理发器恶搞:
            pm.OpenPanel(PanelType::HairMenuPanel);
            break;
        // The snake has no chooser: straight to its play panel.
        case GameType::屏幕上的蛇:
            pm.OpenPanel(PanelType::SnakeGamePanel, 0);
            break;
        case GameType::测谎仪:
            pm.OpenPanel(PanelType::LieGamePanel);
            break;
        case GameType::光剑模拟:
            pm.OpenPanel(PanelType::LightSaberMenuPanel);
            break;
        case GameType::枪械模拟:
            pm.OpenPanel(PanelType::GunMenuPanel);
            break;
        case GameType::抽烟模拟:
            pm.OpenPanel(PanelType::SmokeMenuPanel);
            break;
        default:
            pb::Log::error("出错");
            break;
    }
}

// Suspends for the 0.2 s of the shrink, so the panel opens only after the press has been seen; btn
// must be non-null.
pb::Routine MainMenuPanel::WaitTimeJump(GameType type, pb::Button* btn) {
    pb::Node* n = btn->node();
    pb::Tween::scale(n, glm::vec3(0.95f), 0.2f);
    co_await pb::seconds(0.2f);
    // The shrink may not have taken its last step yet; it must not undo the reset.
    pb::Tween::kill(n, pb::TweenProp::LocalScale);
    n->setLocalScale(glm::vec3(1.f));
    JumpGame(type);
}

void MainMenuPanel::start() {
    settingBtn->addListener([this] {
        clickSound();
        settingPanel->setActive(true);
        Constant::get().changeState(4);
    });
    pb::Button* games[] = {screenGame, voiceGame, boomGame, hairGame, snakeGame,
                           LieGame,    SaberGame, gunGame,  smokeGame};
    // The index doubles as the GameType value, so the array must keep the enumeration's order:
    // index 4 is snakeGame and the snake.
    for (int i = 0; i < 9; ++i) {
        pb::Button* b = games[i];
        // A button left unset keeps its slot, so the later ones still match their games.
        if (!b) continue;
        b->addListener([this, b, i] {
            clickSound();
            startWaitTimeJump(GameType(i), b);
        });
    }
    settingConfrimBtn->addListener([this] {
        clickSound();
        settingPanel->setActive(false);
    });

    pageIndex = 0;
    for (pb::Node* p : pagesImg) p->setActive(false);
    if (!pagesImg.empty()) pagesImg[0]->setActive(true);

    glm::vec2 size = scrollContent->sizeDelta;
    // The width beyond the first page: 3 pages of 1080 give 2160, a single page gives 0. The
    // height stays as laid out.
    size.x = float(pageWith * (nowPageNum - 1));
    scrollContent->sizeDelta = size;
}

glm::vec2 MainMenuPanel::toCanvas(glm::vec2 screen) const {
    pb::Node* canvasNode = PanelManager::get().canvas;
    pb::Canvas* canvas = canvasNode ? canvasNode->getComponent<pb::Canvas>() : nullptr;
    return canvas ? canvas->screenToLocal(canvasNode, screen) : screen;
}

void MainMenuPanel::update(float /*dt*/) {
    const pb::Input& in = pb::Engine::get().input;
    if (in.pointerDown) {
        touchStartPos = toCanvas(in.pointerPos);
        // The finger has taken the content: the settle animation of the last swipe must not
        // fight it.
        pb::Tween::kill(scrollContent, pb::TweenProp::LocalX);
    }
    // Tested after the press, so a press and release in one frame compare against the fresh start
    // position.
    if (in.pointerUp) releaseAt(toCanvas(in.pointerPos));
}

void MainMenuPanel::releaseAt(glm::vec2 releasePos) {
    const float width = float(pageWith);
    const float x = scrollContent->localPosition().x;
    // How far the content sits past a page boundary: x = -1380 gives 300. Content pulled right of
    // the first page gives a negative r.
    const float r = std::fmod(-x, width);
    if (touchStartPos.x > releasePos.x) {
        // Leftward swipe: from page 0, x = -300 gives r = 300, at least 270, so page 1 follows;
        // the last page is the limit.
        if (r >= 0.25f * width) pageIndex = std::min(pageIndex + 1, nowPageNum - 1);
    } else if (touchStartPos.x < releasePos.x) {
        // Rightward swipe: from page 1, a 300 drag leaves r = 780, below 810, so page 0 follows; a
        // 200 drag leaves 880 and the page stays.
        if (r < 0.75f * width) pageIndex = std::max(pageIndex - 1, 0);
    }
    for (pb::Node* p : pagesImg) p->setActive(false);
    if (pageIndex >= 0 && pageIndex < int(pagesImg.size())) pagesImg[pageIndex]->setActive(true);
    // Runs even when the page is unchanged, so a short drag slides back; page 2 rests at -2160.
    pb::Tween::moveX(scrollContent, -float(pageIndex * pageWith), 0.5f);
}
