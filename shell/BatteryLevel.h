// The battery of a fake status bar: the phone's own charge as a percentage and a gauge, read now
// and then, so that a fake home screen does not give itself away with a battery that never
// drains. Where the device says nothing (a desktop, a test), the layout's fallback shows.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FrameTime.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class BatteryLevel : public pb::Component {
  public:
    pb::Text* text = nullptr;   // "76%"
    pb::Image* fill = nullptr;  // its fill amount is the charge
    int fallback = 76;

    void onEnable() override;
    void update(float dt) override;

  private:
    void show(int percent);
    pb::Countdown nextRead_;
};
void registerBatteryLevelType();
