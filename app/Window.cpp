// The desktop front end: a resizable portrait window, mouse and touch as the primary pointer,
// the development keys, real frame time.
#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>
#endif

#include "app/FrontEnd.h"
#include "app/Startup.h"
#include "host/Health.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Platform.h"
#include "platform/core/Prefs.h"
#include "platform/layout/Layout.h"
#include "platform/render/Renderer.h"
#include "scenario/PanelRegistry.h"
#ifdef __EMSCRIPTEN__
#include "platform/audio/AudioSource.h"
#include "shell/PanelManager.h"
#endif

namespace pb::app {

namespace {

// Window points to screen pixels with the origin at the bottom left, y up.
struct ScreenMapper {
    SDL_Window* window;
    SDL_Renderer* renderer;
    glm::vec2 outputSize() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return {float(w), float(h)};
    }
    glm::vec2 fromWindow(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        glm::vec2 out = outputSize();
        float sx = out.x / float(std::max(ww, 1)), sy = out.y / float(std::max(wh, 1));
        return {float(x) * sx, out.y - float(y) * sy};
    }
    glm::vec2 fromTouch(float nx, float ny) const {
        glm::vec2 out = outputSize();
        return {nx * out.x, (1.f - ny) * out.y};
    }
};

bool devKey(SDL_Keycode k, Key& out) {
    switch (k) {
        case SDLK_DELETE:
            out = Key::Delete;
            return true;
        case SDLK_g:
            out = Key::G;
            return true;
        case SDLK_k:
            out = Key::K;
            return true;
        case SDLK_s:
            out = Key::S;
            return true;
        case SDLK_a:
            out = Key::A;
            return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            out = Key::Back;
            return true;
        default:
            return false;
    }
}

// The window's icon: the app icon, rasterised from its picture.
void setIcon(SDL_Window* window) {
    const std::string file = Resources::layoutDir() + "/pictures/app_icon.svg";
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return;
    SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 128, 128);
    SDL_RWclose(rw);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

#ifndef __EMSCRIPTEN__
// The display's refresh rate, 60 Hz when it does not say.
int refreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}
#endif

#ifndef __EMSCRIPTEN__
#if defined(__SANITIZE_ADDRESS__)
#define PRANKBOX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRANKBOX_LEAK_CHECKED 1
#endif
#endif

// Once the window's run has ended, everything the program keeps is written (the store flushed,
// the audio device closed): what is left is memory and handles, which the system takes back at
// once, while taking the stage, the renderer and the caches apart piece by piece only delays
// the exit. A build with the leak checker goes the long way, so that it still sees everything;
// on Android the activity lives on after the game's main returns.
void endWithoutTeardown([[maybe_unused]] int status) {
#if !defined(PRANKBOX_LEAK_CHECKED) && !defined(__ANDROID__)
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
#endif
}
#endif

// What the frame on screen shows first: the name of the open panel when it is shown, "the
// notice" while the start-up notice is, "" before either.
std::string firstPanelShown() {
    const scn::PanelRegistry reg = scn::readPanelRegistry();
    if (reg.manager && scn::isRegistered(reg, reg.open))
        for (const auto& p : reg.panels)
            if (p.value == reg.open && p.component && p.component->node()->activeInHierarchy())
                return p.name;
    if (Node* stage = Engine::get().stage()) {
        bool notice = false;
        stage->visit([&](Node& n) {
            if (const Health* h = n.getComponent<Health>(); h && h->health && n.activeInHierarchy())
                notice = notice || h->health->activeInHierarchy();
        });
        if (notice) return "the notice";
    }
    return {};
}

// The window's life in three parts, so that the desktop's own loop and the browser's frame
// callback share one frame body.
class WindowLoop {
  public:
    explicit WindowLoop(const WindowOptions& o) : o_(o) {}

    // Opens the window and the first stage; false with the exit status in status().
    bool start() {
        // The audio device opens after the first frame: the picture comes first.
        initRuntime(false, true);
        // The first stage's panels are parsed, and its nodes built, while the window opens.
        Layout::prefetchStage(o_.stage);
        Layout::buildAhead(o_.stage);
        if (!renderer_.openWindow(o_.width, o_.height, "Prankbox")) {
            Layout::dropBuiltAhead();
            status_ = kNoWindow;
            return false;
        }
        prefsPath_ = o_.prefsPath.empty() ? Prefs::defaultPath() : o_.prefsPath;
        Prefs::get().open(prefsPath_);

        // A frame that looks like the one on screen is not drawn again: an idle menu costs little.
        renderer_.setSkipUnchanged(true);
        map_ = {renderer_.window(), renderer_.sdl()};
        engine_.setScreenSize(map_.outputSize());
        openSensors();
        if (!loadFirstStage(o_.stage, std::cerr)) {
            status_ = 1;
            return false;
        }
        previous_ = std::chrono::steady_clock::now();
        return true;
    }

    // Handles the waiting events, runs and draws one frame; false when the program should end.
    // waitInBackground: block on events while in the background (the browser cannot block).
    bool frame(bool waitInBackground) {
        Input& in = engine_.input;
        bool quitNow = false;
        // The icon, rasterised from its picture, after the first frame too.
        if (presented_ && !iconSet_) {
            iconSet_ = true;
            setIcon(renderer_.window());
        }
        if (presented_ && Audio::opensLater() && !Audio::openNow())
            fmt::print(stderr, "prankbox: no audio device, running silent\n");
        SDL_Event ev;
        bool closed = false;
        // In the background nothing is drawn and nothing runs: wait for the next event.
        while (waitInBackground && Platform::inBackground() ? SDL_WaitEvent(&ev)
                                                            : SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    closed = true;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    Platform::enterBackground();
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    Platform::enterForeground();
                    renderer_.invalidate();
                    // The time away is not a frame's time.
                    previous_ = nextFrame = std::chrono::steady_clock::now();
                    break;
                case SDL_WINDOWEVENT:
                    // The window system may have lost what was shown: draw the next frame anew.
                    renderer_.invalidate();
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        glm::vec2 out = map_.outputSize();
                        renderer_.resized(int(out.x), int(out.y));
                        engine_.setScreenSize(out);
                    }
                    break;
                // Touch arrives as finger events; the mouse events SDL makes from it are skipped.
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                        break;
                    if (!fingerHeld_) {
                        in.press(map_.fromWindow(ev.button.x, ev.button.y));
                        mouseHeld_ = true;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which != SDL_TOUCH_MOUSEID && mouseHeld_)
                        in.move(map_.fromWindow(ev.motion.x, ev.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                        break;
                    if (mouseHeld_) {
                        in.move(map_.fromWindow(ev.button.x, ev.button.y));
                        in.release();
                        mouseHeld_ = false;
                    }
                    break;
                case SDL_FINGERDOWN:
                    if (!fingerHeld_ && !mouseHeld_) {
                        finger_ = ev.tfinger.fingerId;
                        fingerHeld_ = true;
                        in.press(map_.fromTouch(ev.tfinger.x, ev.tfinger.y));
                    }
                    break;
                case SDL_FINGERMOTION:
                    if (fingerHeld_ && ev.tfinger.fingerId == finger_)
                        in.move(map_.fromTouch(ev.tfinger.x, ev.tfinger.y));
                    break;
                case SDL_FINGERUP:
                    if (fingerHeld_ && ev.tfinger.fingerId == finger_) {
                        in.move(map_.fromTouch(ev.tfinger.x, ev.tfinger.y));
                        in.release();
                        fingerHeld_ = false;
                    }
                    break;
                case SDL_SENSORUPDATE: {
                    const glm::vec3 v{ev.sensor.data[0], ev.sensor.data[1], ev.sensor.data[2]};
                    if (ev.sensor.which == accelId_) engine_.motion.setAccel(v);
                    if (ev.sensor.which == gyroId_) engine_.motion.setGyro(v);
                    break;
                }
                case SDL_KEYDOWN: {
                    Key k{};
                    if (!ev.key.repeat && devKey(ev.key.keysym.sym, k)) in.keysDown.insert(k);
                    break;
                }
                default:
                    break;
            }
            if (closed || (Platform::inBackground() && ev.type == SDL_QUIT)) break;
        }
        if (closed) return false;
        // The platform's word that the touch was cancelled (the Android activity, the page's
        // touchcancel): SDL reports such a touch as an ordinary lift, now or in a later frame.
        // The press ends without a click, and that finger's late lift is not waited for.
        if (Input::takePostedCancel()) {
            in.cancelPointer();
            fingerHeld_ = false;
        }

        auto now = std::chrono::steady_clock::now();
        float dt = std::min(std::chrono::duration<float>(now - previous_).count(), 1.f / 3.f);
        previous_ = now;
        try {
            engine_.frame(dt);
        } catch (const LayoutErrors& e) {
            for (const auto& line : e.lines) std::cerr << line << "\n";
            status_ = 1;
            return false;
        }
        const bool drawn = renderer_.draw(engine_.stage());
        presented_ = presented_ || drawn;
        // A frame that looks like the one on screen is on screen as well: an idle menu still
        // counts its frames.
        if (presented_ && o_.frames > 0 && ++framesShown_ >= o_.frames) quitNow = true;
        ++frameNumber_;
        if (!firstPanelSaid_ && drawn) {
            // The first frame that shows something to the player: the first panel, or the
            // notice when it is shown; the black frames of the stages loading do not count.
            const std::string shown = firstPanelShown();
            if (!shown.empty()) {
                firstPanelSaid_ = true;
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - o_.processStart)
                              .count();
                fmt::print(stderr,
                           "prankbox: first frame on screen {} ms after start (frame {}, {})\n", ms,
                           frameNumber_, shown);
            }
        }
        return !quitNow && !Platform::quitRequested();
    }

    // Closing with tweens, routines and sounds running: the stage goes while the window and the
    // audio device are still there.
    int finish() {
        engine_.shutdown();
        for (SDL_Sensor* s : sensors_) SDL_SensorClose(s);
        sensors_.clear();
        return status_;
    }

    int status() const { return status_; }
    SDL_Window* window() const { return renderer_.window(); }
    const std::string& prefsPath() const { return prefsPath_; }

    // When the next frame is due on the desktop; the desktop loop paces by it.
    std::chrono::steady_clock::time_point nextFrame;

  private:
    // The accelerometer and gyroscope, where the device has them (phones; on the web the page
    // feeds the readings instead). Without an accelerometer there are no motion signals at all.
    void openSensors() {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            const SDL_SensorType type = SDL_SensorGetDeviceType(i);
            SDL_SensorID* id = type == SDL_SENSOR_ACCEL  ? &accelId_
                               : type == SDL_SENSOR_GYRO ? &gyroId_
                                                         : nullptr;
            if (!id || *id >= 0) continue;
            if (SDL_Sensor* s = SDL_SensorOpen(i)) {
                sensors_.push_back(s);
                *id = SDL_SensorGetInstanceID(s);
            }
        }
        if (accelId_ >= 0) engine_.motion.setAvailable(true);
    }

    const WindowOptions o_;  // a copy: on the web the loop outlives main()
    Renderer renderer_;
    Engine& engine_ = Engine::get();
    ScreenMapper map_{nullptr, nullptr};
    std::string prefsPath_;
    int status_ = 0;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    SDL_FingerID finger_ = 0;
    std::vector<SDL_Sensor*> sensors_;
    SDL_SensorID accelId_ = -1, gyroId_ = -1;
    bool firstPanelSaid_ = false;
    long frameNumber_ = 0;
    int framesShown_ = 0;
    bool presented_ = false;
    bool iconSet_ = false;
    std::chrono::steady_clock::time_point previous_;
};

#ifdef __EMSCRIPTEN__
// The preference file as it was after the last copy to IndexedDB.
struct FileLook {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    time_t changed = 0;
    bool operator==(const FileLook&) const = default;
};

FileLook lookAt(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return {true, st.st_ino, st.st_size, st.st_mtime};
}

// The browser calls this once per display frame. The preference store lives in memory over
// IndexedDB: after a frame that wrote it, the page copies it out (a reload finds it).
// Whether the screen should stay on: a play panel waits for its victim, or a sound loops.
bool wantsScreenOn() {
    if (Audio::loopPlaying()) return true;
    switch (PanelManager::get().nowOpenPanel) {
        case PanelType::MainMenuPanel:
        case PanelType::ScreenMenuPanel:
        case PanelType::VoiceMenuPanel:
        case PanelType::BoomMenuPanel:
        case PanelType::HairMenuPanel:
        case PanelType::SnakeMenuPanel:
        case PanelType::LightSaberMenuPanel:
        case PanelType::GunMenuPanel:
        case PanelType::SmokeMenuPanel:
        case PanelType::无:
            return false;
        default:
            return true;
    }
}

void webFrame(void* arg) {
    auto* loop = static_cast<WindowLoop*>(arg);
    static FileLook saved = lookAt(loop->prefsPath());
    static bool screenOn = false;
    // In the background (hidden, or turned away from portrait) the game stands still.
    if (Platform::inBackground()) return;
    const bool going = loop->frame(false);
    if (FileLook now = lookAt(loop->prefsPath()); !(now == saved)) {
        saved = now;
        EM_ASM(if (Module.savePreferences) Module.savePreferences(););
    }
    if (const bool on = wantsScreenOn(); on != screenOn) {
        screenOn = on;
        EM_ASM(if (Module.keepScreenOn) Module.keepScreenOn(!!$0), on);
    }
    if (!going) {
        emscripten_cancel_main_loop();
        const int status = loop->finish();
        fmt::print(stderr, "prankbox: finished ({})\n", status);
        EM_ASM(if (Module.onFinished) Module.onFinished(););
    }
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page calls this when it is hidden or turned away (1) and when it is back (0): the same trip
// to the background as an app's, so sounds pause and preferences are written at once.
extern "C" EMSCRIPTEN_KEEPALIVE void prankbox_web_background(int away) {
    if (away)
        Platform::enterBackground();
    else
        Platform::enterForeground();
}
#endif

int runWindow(const WindowOptions& o) {
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: main() never returns (the call below leaves it by unwinding)
    // and the loop lives on, so it is never freed.
    auto* loop = new WindowLoop(o);
    if (!loop->start()) return loop->status();
    emscripten_set_main_loop_arg(webFrame, loop, 0, true);
    return 0;
#else
    WindowLoop loop(o);
    if (!loop.start()) return loop.status();
    // Frames are paced to the display even where the driver ignores vsync (Xvfb, some laptops),
    // so an idle menu does not spin a core.
    const auto framePeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / refreshRate(loop.window())));
    loop.nextFrame = std::chrono::steady_clock::now();
    while (loop.frame(true)) {
        loop.nextFrame += framePeriod;
        const auto now = std::chrono::steady_clock::now();
        if (loop.nextFrame < now - framePeriod)
            loop.nextFrame = now;  // fell behind: do not race to catch up
        std::this_thread::sleep_until(loop.nextFrame);
    }
    const int status = loop.finish();
    endWithoutTeardown(status);
    return status;
#endif
}

}  // namespace pb::app

#ifdef __EMSCRIPTEN__
// The page's devicemotion readings (accelerometer with gravity in m/s², rotation rate in rad/s,
// the device's axes); the first call tells the program that the device has sensors.
extern "C" EMSCRIPTEN_KEEPALIVE void prankbox_web_motion(float ax, float ay, float az, float gx,
                                                         float gy, float gz) {
    pb::Motion& m = pb::Engine::get().motion;
    m.setAvailable(true);
    m.setAccel({ax, ay, az});
    m.setGyro({gx, gy, gz});
}

// The page calls this on `touchcancel`.
extern "C" EMSCRIPTEN_KEEPALIVE void prankbox_web_touch_cancel() { pb::Input::postCancel(); }
#endif
