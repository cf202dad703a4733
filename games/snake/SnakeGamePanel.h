// The snake prank: set up a preview, a trigger mode (touch or wait time) and a wait time, press
// start and hand the phone over; on the trigger the first snake is shown and crawls by itself. A
// quick double tap anywhere hides the snakes and brings the setup controls back.
#pragma once

#include <vector>

#include "Asset.h"
#include "Button.h"
#include "Image.h"
#include "Node.h"
#include "Routine.h"
#include "Text.h"
#include "Toggle.h"
#include "shell/PanelBase.h"

class SnakeGamePanel : public PanelBase {
  public:
    int levelIndex = 0;                    // chosen preview
    std::vector<pb::Picture*> imgSprites;  // previews to page through
    std::vector<pb::Node*> snakeAnims;     // the trigger shows entry 0
    pb::Image* levelImg = nullptr;
    pb::Button* nextBtn = nullptr;
    pb::Button* lastBtn = nullptr;
    pb::Button* returnBtn = nullptr;
    pb::Button* startBtn = nullptr;
    pb::Node* timeList = nullptr;  // wait-time choices, bound to ChangeTimeNum in the layout
    bool isTouchMode = true;
    int waitTime = 5;  // seconds
    pb::Text* timeText = nullptr;
    pb::Toggle* touchToggle = nullptr;
    pb::Toggle* waitTimeToggle = nullptr;
    pb::Node* playUIs = nullptr;       // the setup controls
    pb::Button* brokenFade = nullptr;  // invisible full-screen tap target
    float doubleClickTime = 0;         // left of the double-tap window
    bool waitBroken = false;           // a trigger is pending
    float waitIndex = 0;               // left of the countdown; 0 when none runs
    bool isBroken = false;             // the snake is showing

    using PanelBase::Init;
    void Init(int index) override;
    void ChangeTouchMode(bool on);
    void ChangeWaitTimeMode(bool on);
    void ListSwtich();
    void ChangeTimeNum(int num);
    pb::Routine BrokenScreen();

    void awake() override;
    void update(float dt) override;

  private:
    void selectTouchMode();
    void selectWaitTimeMode();
    void showLevel(int index);
    void onNext();
    void onLast();
    void onStart();
    void onTap();
    void triggerSnake();
    void hideSnakes();
};
