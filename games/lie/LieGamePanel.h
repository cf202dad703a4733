// The lie detector: hold a finger on the scanner while asking a question; a long enough hold
// plays one of three result animations at random and then shows the verdict.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/ClipAnimation.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EnumNames.h"
#include "platform/core/FrameTime.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/PanelBase.h"

PB_ENUM(LieAnswer,
        实话,    // truth
        不确定,  // uncertain
        谎言);   // lie

class LieGamePanel : public PanelBase {
  public:
    pb::Text* titleText = nullptr;
    std::vector<pb::Node*> initCloseObjects;  // hidden at every opening
    std::vector<pb::Node*> initOpenObjects;   // shown at every opening
    float timeIndex = 0;                      // hold time accumulated while the finger is down
    float touchTime = 0;                      // hold time of the last release
    bool isTouching = false;
    pb::Node* scanningImg = nullptr;
    pb::ClipAnimation* btns = nullptr;  // clips "Truth", "Maybe", "Lie"
    bool isPlayingAnim = false;
    pb::Button* returnBtn = nullptr;

    // Sound and the resting look of the result display.
    pb::AudioSource* scanSource = nullptr;  // the panel's own source, so leaving silences it
    pb::AudioClip* scanSE = nullptr;        // hum while the finger is held (looped)
    pb::AudioClip* analyseSE = nullptr;     // while the result plays (looped)
    std::vector<pb::AudioClip*> answerSE;   // verdict sting per answer, in LieAnswer order
    std::string restClip = "Idle";          // clip whose first frame is the display at rest

    // The shortest hold that is analysed.
    static constexpr float kMinHold = 2.5f;

    void Init() override;
    using PanelBase::Init;

    void touchBtnDown();
    void touchBtnUp();
    LieAnswer RandomAnswer();
    pb::Routine waitTimeShowText(float waitTime, std::string str);
    void startWaitTimeShowText(float waitTime, std::string str) {
        startRoutine(waitTimeShowText(waitTime, std::move(str)));
    }

    void start() override;
    void update(float dt) override;

    // What each answer plays and says.
    struct Verdict {
        const char* clip;
        float wait;
        const char* text;
    };
    static const Verdict& verdictOf(LieAnswer a);

  private:
    void showRest();
    void play(pb::AudioClip* clip, bool loop);

    pb::Stopwatch hold_;  // the exact count timeIndex mirrors
};
