// A lamp on a bomb that flashes in step with the seconds while the countdown runs (full on for
// the first part of every second) and rests at its own alpha otherwise.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

class BoomGamePanel;

class CountdownBlink : public pb::Component {
  public:
    BoomGamePanel* gamePanel = nullptr;
    pb::Image* lamp = nullptr;
    float onPart = 0.35f;   // of each second, from its start
    float restAlpha = 0.f;  // while not counting

    void update(float dt) override;
};
