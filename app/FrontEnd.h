// The modes of the prankbox executable: playing in a window, the headless tour of every panel,
// and one headless screenshot.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace pb::app {

struct WindowOptions {
    int width = 540, height = 960;
    std::string stage = "main";
    std::string prefsPath;  // "" = the user's data folder
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
    int frames = 0;  // > 0: quit after this many frames on screen
};

// Given back by runWindow when no window could be opened (no display).
constexpr int kNoWindow = -1;

// Plays until the window closes or the system asks to quit; the exit status, or kNoWindow.
int runWindow(const WindowOptions& o);

struct TourOptions {
    std::string outDir = "prankbox-tour";
    std::string stage = "main";
    std::string prefsPath;  // "" = an empty store in memory
    int width = 540, height = 960;
    float settleSeconds = 1.f;  // frame time after opening a panel before its picture
};

// Opens each registered panel in turn, waits, writes one PNG per panel and says where.
int runTour(const TourOptions& o);

struct ShotOptions {
    std::string stage = "main";
    std::string out;
    int frames = 60;
    std::vector<std::string> calls;  // "REF.OP ARGS", run after the first frames
    int width = 1080, height = 1920;
};

// Loads the stage, runs the frames, makes the calls, runs the frames again, saves one PNG.
int runShot(const ShotOptions& o);

// "540x960" into width and height; false when malformed.
bool parseSize(const std::string& s, int& w, int& h);

}  // namespace pb::app
