// The main menu: the nine game buttons on horizontally paged content with a page indicator, the
// press animation and jump to each game, and the settings sheet opened from the gear button.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/EnumNames.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "shell/MainMenuBase.h"

// The games, in the order of their buttons.
PB_ENUM(GameType,
        屏幕恶搞,    // broken screen
        声音恶搞,    // sound prank
        炸弹模拟,    // bomb
        理发器恶搞,  // hair clipper
        屏幕上的蛇,  // snake
        测谎仪,      // lie detector
        光剑模拟,    // lightsaber
        枪械模拟,    // gun
        抽烟模拟);   // smoking

class MainMenuPanel : public MainMenuBase {
  public:
    pb::Node* settingPanel = nullptr;
    pb::Button* settingBtn = nullptr;
    pb::Button* screenGame = nullptr;
    pb::Button* voiceGame = nullptr;
    pb::Button* boomGame = nullptr;
    pb::Button* hairGame = nullptr;
    pb::Button* snakeGame = nullptr;
    pb::Button* LieGame = nullptr;
    pb::Button* SaberGame = nullptr;
    pb::Button* gunGame = nullptr;
    pb::Button* smokeGame = nullptr;
    pb::Button* settingConfrimBtn = nullptr;
    glm::vec2 touchStartPos{0, 0};  // root-canvas coordinates of the last press
    int pageIndex = 0;
    int nowPageNum = 1;
    pb::Node* scrollContent = nullptr;  // all pages side by side; its local x selects the page
    std::vector<pb::Node*> pagesImg;    // one indicator per page
    int pageWith = 1080;

    void Init() override;
    using MainMenuBase::Init;

    void JumpGame(GameType type);
    // Shrinks the tapped button, then jumps to its game.
    pb::Routine WaitTimeJump(GameType type, pb::Button* btn);
    void startWaitTimeJump(GameType type, pb::Button* btn) {
        startRoutine(WaitTimeJump(type, btn));
    }

    void start() override;
    void update(float dt) override;

  private:
    glm::vec2 toCanvas(glm::vec2 screen) const;
    void releaseAt(glm::vec2 releasePos);
};
