// Short vibration pulses: through SDL's haptic interface on a device that has a vibrator (a
// phone's own on Android), and recorded always, so that headless runs can check them.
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
