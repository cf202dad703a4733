// Short vibration pulses: through SDL's haptic interface on a device that has a vibrator (a
// phone's own on Android), through the page's navigator.vibrate on the web, and recorded in
// headless runs, so that they can be checked.
#pragma once

#include <vector>

namespace pb {

class Vibration {
  public:
    // headless: record only, never open a device.
    static void init(bool headless);
    static void shutdown();

    // One short pulse (milliseconds).
    static void pulse(int ms = 60);

    struct Pulse {
        double time;  // engine time when it was asked for
        int ms;
    };
    // Every pulse of a headless run since the start (or the last clear), for tests and the
    // scenario driver.
    static const std::vector<Pulse>& pulses();
    static void clear();
};

}  // namespace pb
