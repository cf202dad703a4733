// The device's motion sensors as games use them: the front end (window, web page, scenario
// driver) writes the raw accelerometer and gyroscope readings; once per frame they are smoothed
// into an angular speed and three events: a jolt (a knock or a clash), a shake (the phone shaken
// back and forth) and nothing else. Without sensors every signal stays quiet.
//
// Axes are the device's (SDL's): x to the right, y up, z toward the user. The accelerometer is
// in m/s² with gravity (upright and still reads 0 9.81 0), the gyroscope in rad/s.
#pragma once

#include <deque>
#include <glm/vec3.hpp>
#include <vector>

namespace pb {

class Motion {
  public:
    // A change of acceleration larger than this within kJoltWindow seconds is a jolt.
    static constexpr float kJoltChange = 20.f;
    static constexpr double kJoltWindow = 0.1;
    // After a jolt the next one counts only this much later: the rebound of one knock is no
    // second knock.
    static constexpr double kJoltGap = 0.25;
    // A shake: the acceleration beyond gravity swings past kShakeLevel in one direction and back
    // again, kShakeSwings times within kShakeWindow seconds and none more than kSwingGap after
    // the one before (a knock after a shake is no part of it); one shake per kShakeGap seconds.
    static constexpr float kShakeLevel = 15.f;
    static constexpr int kShakeSwings = 3;
    static constexpr double kShakeWindow = 0.8;
    static constexpr double kSwingGap = 0.35;
    static constexpr double kShakeGap = 1.0;
    // A reading beyond this (m/s², rad/s) is taken as this: a glitch must not swamp the smoothing.
    static constexpr float kMaxReading = 1000.f;
    // Time constants of the smoothing, seconds.
    static constexpr float kSpeedSmoothing = 0.05f;
    static constexpr float kGravitySmoothing = 0.5f;

    // ---- front end
    // The device has sensors (or not); without, readings are dropped and every signal is quiet.
    void setAvailable(bool on);
    // Latest readings. Several may arrive between frames; every accelerometer reading is looked
    // at for jolts, so a knock between two frames is not lost. A reading that is not a number
    // (a page that had none to give) is dropped; a huge one is cut to kMaxReading.
    void setAccel(glm::vec3 a);
    void setGyro(glm::vec3 g);
    // Upright and still.
    void setRest();

    // Once per frame, before the games run (the engine calls it).
    void step(double now, float dt);

    // ---- games
    bool available() const { return available_; }
    glm::vec3 accel() const { return accel_; }
    glm::vec3 gyro() const { return gyro_; }
    float angularSpeed() const { return speed_; }  // smoothed, rad/s
    bool jolted() const { return jolt_; }          // in the frame a jolt was felt
    bool shaken() const { return shake_; }         // in the frame a shake was recognised

  private:
    struct Sample {
        double time;
        glm::vec3 a;
    };
    void look(double now, glm::vec3 a, float dt);

    bool available_ = false;
    glm::vec3 accel_{0, 0, 0};
    glm::vec3 gyro_{0, 0, 0};
    std::vector<glm::vec3> pending_;  // accelerometer readings since the last frame
    float speed_ = 0;
    bool jolt_ = false, shake_ = false;
    bool haveGravity_ = false;
    glm::vec3 gravity_{0, 0, 0};
    std::deque<Sample> recent_;  // the last kJoltWindow seconds
    double lastJolt_ = -1e9, lastShake_ = -1e9;
    std::deque<double> swings_;  // times of the swings of the current shake
    int swingSide_ = 0;          // +1 / -1: the direction of the last swing along its axis
    glm::vec3 swingAxis_{0, 0, 0};
};

}  // namespace pb
