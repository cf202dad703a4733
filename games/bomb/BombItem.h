// One bomb on the bomb game panel: its clock (a digital display with plus, minus and start
// buttons, or a dial whose hand is dragged round the face to set the time), the start of the
// countdown and what the clock shows while it runs and when it ends. The time itself lives in the
// game panel.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class BoomGamePanel;

PB_ENUM(ClockType,
        电子钟,   // digital clock
        指针钟);  // dial clock with one hand

class BombItem : public pb::Component {
  public:
    BoomGamePanel* gamePanel = nullptr;
    ClockType clockType = ClockType::电子钟;
    pb::Text* timeText = nullptr;     // digital display
    pb::Button* addBtn = nullptr;     // digital: one second more
    pb::Button* deleteBtn = nullptr;  // digital: one second less
    pb::Button* startBtn = nullptr;   // digital: start the countdown
    pb::Node* pointerPos = nullptr;   // dial: the hand; its rotation about z sets the time
    int startRotZ = 0;                // dial: the hand's whole degrees when the countdown started
    pb::Node* ruler = nullptr;        // dial: moved to the touch point to measure it
    bool hitUI = false;               // dial: a control is being pressed, so the hand stays
    float startTime = 0;              // dial: the time set when the countdown started
    pb::AudioClip* cutDownClip = nullptr;     // digital: ticking loop
    pb::AudioClip* pointerRotClip = nullptr;  // dial: ticking loop
    pb::AudioSource* audioSource = nullptr;

    // The dial's set angle: 50 degrees clockwise of 12 o'clock.
    static constexpr float kDialStartAngle = -50.f;
    // The drag ring around the hand's pivot, in canvas world units.
    static constexpr float kRingInner = 3.8f;
    static constexpr float kRingOuter = 18.5f;

    void Init();
    void StartDown();
    void TimeOut();
    void HitUI(bool hit);
    float ReturnDis();
    float ReturnAngle();
    int getAngle(glm::vec3 pos1, glm::vec3 pos2);

    void start() override;
    void update(float dt) override;

  private:
    // The hand's angle about z, read back in [0, 360).
    float handAngle() const;
    void setHandAngle(float degrees);
    // Seconds set by a hand at this angle: its clockwise angle from 12 o'clock over 6.
    static float dialSeconds(float reading);
    // Puts the ruler on the primary pointer, in the root canvas's rectangle.
    void placeRuler();
    // Counting, or the explosion not yet reset: the controls take no input.
    bool refusing() const;
    void bombSound() const;
};
