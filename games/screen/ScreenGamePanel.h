// The broken-screen prank: set up a level, a trigger mode (touch or wait time) and a wait time,
// press start and hand the phone over; on the trigger the level's crack shows over the screen
// with a crack sound (level 8 lets a snake crawl instead). A quick double tap anywhere clears it
// and brings the setup controls back.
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

class ScreenGamePanel : public PanelBase {
  public:
    static constexpr int kSnakeLevel = 8;  // shows snakeAnim instead of a crack

    int levelIndex = 0;
    std::vector<pb::Picture*> imgSprites;     // preview per level
    std::vector<pb::Picture*> brokenSprites;  // crack per level, same indexing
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
    pb::Button* brokenFade = nullptr;  // full-screen tap target; its image shows the crack
    float doubleClickTime = 0;         // left of the double-tap window
    bool waitBroken = false;           // a break is pending
    float waitIndex = 0;               // left of the countdown; 0 when none runs
    pb::Node* snakeAnim = nullptr;     // what level 8 shows
    pb::AudioClip* brokenClip = nullptr;
    bool isBroken = false;  // the crack (or the snake) is showing

    using PanelBase::Init;
    void Init(int index) override;
    void ChangeTouchMode(bool on);
    void ChangeWaitTimeMode(bool on);
    void ListSwtich();
    void ChangeTimeNum(int num);
    pb::Routine BrokenScreen();
    void ShowBroken();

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
    void breakScreen();
};
