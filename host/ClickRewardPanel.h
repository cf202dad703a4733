// The tap-to-fill reward prompt: each tap adds 0.08 to the bar, the bar drains by 0.08 per
// second, and once it passes half the panel closes and a rewarded video is asked for (its success
// grants nothing).
#pragma once

#include "platform/anim/ClipAnimation.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

class ClickRewardPanel : public pb::Component {
  public:
    pb::ClipAnimation* playAnim = nullptr;  // restarted on every tap
    pb::Image* sliderValue = nullptr;       // the bar, by its fill amount
    pb::Button* clickBtn = nullptr;
    float ClickValue = 0;

    // The bar value: writing keeps it at 0 or above, shows it, and past half closes the panel
    // and asks for the video.
    float clickValue() const { return ClickValue; }
    void setClickValue(float v);

    void Init();
    void OpenPanel();
    void ClosePanel();

    void start() override;
    void update(float dt) override;

  private:
    void onTap();
};
