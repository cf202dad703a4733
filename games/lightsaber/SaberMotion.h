// The lit saber answers the phone's movement: its hum swells and rises in pitch with the swing
// (a steady layer cross-fading into a higher swing layer), a fast swing whooshes, and a knock is
// a clash that flashes the blade and pulses the vibration. Without motion sensors, dragging a
// finger across the lit blade swings it. Nothing happens while the saber is out.
#pragma once

#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"

class LightSaberGamePanel;

class SaberMotion : public pb::Component {
  public:
    LightSaberGamePanel* panel = nullptr;
    pb::AudioClip* swingClip = nullptr;
    pb::AudioClip* clashClip = nullptr;
    pb::Image* flash = nullptr;   // over the blade: lights up at a clash and fades
    float swingSpeed = 3;         // rad/s: a swing faster than this whooshes
    float swingRearm = 2;         // rad/s: the next whoosh once the swing has slowed below this
    float fullSpeed = 8;          // rad/s at which the hum is all swing layer
    float humDuck = 0.4f;         // the steady layer loses this much volume at full speed
    float swingHumVolume = 1;     // the swing layer's volume at full speed
    float humPitchRise = 0.15f;   // both layers rise this much in pitch at full speed
    float swingHumPitch = 1.35f;  // the swing layer's pitch at rest
    float humSmoothing = 0.08f;   // seconds: how softly the hum follows the swing
    float dragRadius = 600;  // canvas units: a finger moving this far a second swings at 1 rad/s
    float flashTime = 0.15f;
    int clashPulseMs = 40;

    float swing = 0;                       // the swing speed the hum follows, rad/s
    pb::AudioSource* humSource = nullptr;  // the swing layer, on this node
    pb::AudioSource* fxSource = nullptr;   // whooshes and clashes, on this node

    void awake() override;
    void update(float dt) override;
    void onDisable() override;

  private:
    bool lit() const;
    float dragSpeed(float dt) const;
    void shapeHum(bool sound);
    void putOut();

    bool armed_ = true;  // a whoosh may come
    bool humming_ = false;
    float flashLeft_ = 0;
};
