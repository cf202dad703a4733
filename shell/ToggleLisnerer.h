// One of a pair of toggles of which exactly one is on: a click flips this one and hands its
// former state to the partner. The layout connects ToggleClick to the control.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/ui/Toggle.h"

class ToggleLisnerer : public pb::Component {
  public:
    ToggleLisnerer* another = nullptr;
    pb::Toggle* thisToggle = nullptr;  // the toggle on this node
    pb::Node* on_Img = nullptr;        // shown while this toggle is on

    // Flips this toggle, gives the partner this toggle's former state; returns the new state.
    bool ToggleClick();
    void ToggleClick(bool on);

    void awake() override;

  private:
    pb::Toggle* toggle();
};
