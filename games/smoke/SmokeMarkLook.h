// The reward mark lights up once the lungs are filled past it, so the smoker can tell when a
// release will bring a smoke shape; it pulses gently while waiting to be reached.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Value.h"
#include "platform/ui/Image.h"

class SmokeGamePanel;

class SmokeMarkLook : public pb::Component {
  public:
    SmokeGamePanel* panel = nullptr;
    pb::Color waitColor{1, 1, 1, 1};
    pb::Color readyColor{0.45f, 1, 0.45f, 1};
    float readyScale = 1.25f;
    pb::Image* image = nullptr;  // the image on this node, taken when created

    void awake() override;
    void update(float dt) override;

  private:
    float time_ = 0;
};
