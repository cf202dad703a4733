// The set-up shared by the two screen pranks (broken screen and snake): a preview to page
// through, a trigger mode (touch or wait time) with its wait time, a start button that hides the
// set-up controls, a full-screen tap target, and the 0.2 s double tap that resets the prank. What
// the trigger shows, and where the return button leads, belong to each prank.
#pragma once

#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/FrameTime.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "shell/PanelBase.h"

class PrankPanel : public PanelBase {
  public:
    int levelIndex = 0;
    std::vector<pb::Picture*> imgSprites;  // preview per level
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
    pb::Node* playUIs = nullptr;       // the set-up controls
    pb::Button* brokenFade = nullptr;  // full-screen tap target
    float doubleClickTime = 0;         // left of the double-tap window
    bool waitBroken = false;           // a trigger is pending
    float waitIndex = 0;               // left of the countdown; 0 when none runs
    bool isBroken = false;             // the prank is showing

    using PanelBase::Init;
    void Init(int index) override;
    void ChangeTouchMode(bool on);
    void ChangeWaitTimeMode(bool on);
    void ListSwtich();
    void ChangeTimeNum(int num);
    pb::Routine BrokenScreen();

    void awake() override;
    void update(float dt) override;

  protected:
    // Shows the prank: the moment the victim gets it.
    virtual void trigger() = 0;
    // Takes the prank off the screen, at an opening and at a double tap.
    virtual void hidePrank() = 0;
    virtual PanelType returnPanel() const = 0;

    void setFadeAlpha(float alpha);
    // Where the tap that armed the trigger landed, in the tap target's own units from its centre.
    glm::vec2 tapPoint() const { return tapPoint_; }
    // A blow that is no tap (the phone shaken): in touch mode, once the prank is running and
    // before it shows, it triggers at once, as if struck at `at` (the tap target's units).
    void strikeAt(glm::vec2 at);

  private:
    glm::vec2 tapPoint_{0, 0};
    void selectTouchMode();
    void selectWaitTimeMode();
    void showLevel(int index);
    void onNext();
    void onLast();
    void onStart();
    void onTap();

    // The exact counts that doubleClickTime and waitIndex mirror.
    pb::Countdown doubleClick_;
    pb::Countdown wait_;
};

void registerPrankPanelType();
