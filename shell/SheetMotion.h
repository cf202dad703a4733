// Motion for sheets and switches: a sheet that pops in when it is shown, a switch knob that
// slides to the side its switch is on instead of jumping there, and a backdrop that closes.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

// On being shown: the node grows from `from` to its full size, and `dim` fades up to its alpha.
class PopIn : public pb::Component {
  public:
    float from = 0.9f;
    float time = 0.22f;
    pb::Image* dim = nullptr;  // the backdrop, faded in with the sheet

    void awake() override;
    void onEnable() override;

  private:
    float dimAlpha_ = 1;
};

// Moves its node's x towards onX while onNode is shown, towards offX otherwise; snaps there when
// shown, so an opened sheet never shows a knob on its way.
class KnobSlide : public pb::Component {
  public:
    pb::Node* onNode = nullptr;
    float offX = -44;
    float onX = 44;
    float time = 0.15f;

    void onEnable() override;
    void update(float dt) override;

  private:
    float target() const;
};

// Clicks another button: a sheet's backdrop relays a tap outside the sheet to its close button,
// so closing that way is the same path, sound included.
class ClickRelay : public pb::Component {
  public:
    pb::Button* button = nullptr;
    void Relay();
};

void registerSheetMotionTypes();
