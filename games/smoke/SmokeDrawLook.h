// How the draw control looks: pressed in and glowing while a draw is held, and its caption says
// what the smoker is doing (drawing, breathing out, or waiting for a press).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"

class SmokeGamePanel;

extern const pb::CodeText kSmokeIdleText, kSmokeDrawText, kSmokeBreathText;

class SmokeDrawLook : public pb::Component {
  public:
    SmokeGamePanel* panel = nullptr;
    pb::Node* glow = nullptr;  // shown while drawing
    pb::Text* caption = nullptr;
    pb::Node* hint = nullptr;  // "let go to breathe out", shown while drawing
    std::string idleText = kSmokeIdleText;
    std::string drawText = kSmokeDrawText;
    std::string breathText = kSmokeBreathText;
    float pressedScale = 0.94f;

    void update(float dt) override;
};
