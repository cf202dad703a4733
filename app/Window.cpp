// The desktop front end: a resizable portrait window, mouse and touch as the primary pointer,
// the development keys, real frame time.
#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <thread>

#include "Asset.h"
#include "Engine.h"
#include "FrontEnd.h"
#include "Layout.h"
#include "Platform.h"
#include "Prefs.h"
#include "Renderer.h"
#include "Startup.h"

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

// The display's refresh rate, 60 Hz when it does not say.
int refreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

}  // namespace

int runWindow(const WindowOptions& o) {
    initRuntime(false);
    Renderer renderer;
    if (!renderer.openWindow(o.width, o.height, "Prankbox")) return kNoWindow;
    setIcon(renderer.window());
    Prefs::get().open(o.prefsPath.empty() ? Prefs::defaultPath() : o.prefsPath);

    // A frame that looks like the one on screen is not drawn again: an idle menu costs little.
    renderer.setSkipUnchanged(true);
    Engine& engine = Engine::get();
    ScreenMapper map{renderer.window(), renderer.sdl()};
    engine.setScreenSize(map.outputSize());
    if (!loadFirstStage(o.stage, std::cerr)) return 1;

    Input& in = engine.input;
    bool mouseHeld = false;
    bool fingerHeld = false;
    SDL_FingerID finger = 0;
    bool firstFrame = true;
    auto previous = std::chrono::steady_clock::now();
    // Frames are paced to the display even where the driver ignores vsync (Xvfb, some laptops),
    // so an idle menu does not spin a core.
    const auto framePeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / refreshRate(renderer.window())));
    auto nextFrame = previous;

    for (;;) {
        SDL_Event ev;
        bool closed = false;
        // In the background nothing is drawn and nothing runs: wait for the next event.
        while (Platform::inBackground() ? SDL_WaitEvent(&ev) : SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    closed = true;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    Platform::enterBackground();
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    Platform::enterForeground();
                    renderer.invalidate();
                    // The time away is not a frame's time.
                    previous = nextFrame = std::chrono::steady_clock::now();
                    break;
                case SDL_WINDOWEVENT:
                    // The window system may have lost what was shown: draw the next frame anew.
                    renderer.invalidate();
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        glm::vec2 out = map.outputSize();
                        renderer.resized(int(out.x), int(out.y));
                        engine.setScreenSize(out);
                    }
                    break;
                // Touch arrives as finger events; the mouse events SDL makes from it are skipped.
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                        break;
                    if (!fingerHeld) {
                        in.press(map.fromWindow(ev.button.x, ev.button.y));
                        mouseHeld = true;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which != SDL_TOUCH_MOUSEID && mouseHeld)
                        in.move(map.fromWindow(ev.motion.x, ev.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                        break;
                    if (mouseHeld) {
                        in.move(map.fromWindow(ev.button.x, ev.button.y));
                        in.release();
                        mouseHeld = false;
                    }
                    break;
                case SDL_FINGERDOWN:
                    if (!fingerHeld && !mouseHeld) {
                        finger = ev.tfinger.fingerId;
                        fingerHeld = true;
                        in.press(map.fromTouch(ev.tfinger.x, ev.tfinger.y));
                    }
                    break;
                case SDL_FINGERMOTION:
                    if (fingerHeld && ev.tfinger.fingerId == finger)
                        in.move(map.fromTouch(ev.tfinger.x, ev.tfinger.y));
                    break;
                case SDL_FINGERUP:
                    if (fingerHeld && ev.tfinger.fingerId == finger) {
                        in.move(map.fromTouch(ev.tfinger.x, ev.tfinger.y));
                        in.release();
                        fingerHeld = false;
                    }
                    break;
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
        if (closed) break;

        auto now = std::chrono::steady_clock::now();
        float dt = std::min(std::chrono::duration<float>(now - previous).count(), 1.f / 3.f);
        previous = now;
        try {
            engine.frame(dt);
        } catch (const LayoutErrors& e) {
            for (const auto& line : e.lines) std::cerr << line << "\n";
            return 1;
        }
        in.endFrame();
        renderer.draw(engine.stage());
        if (firstFrame) {
            firstFrame = false;
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - o.processStart)
                          .count();
            fmt::print(stderr, "prankbox: first frame on screen {} ms after start\n", ms);
        }
        if (Platform::quitRequested()) break;

        nextFrame += framePeriod;
        const auto now2 = std::chrono::steady_clock::now();
        if (nextFrame < now2 - framePeriod)
            nextFrame = now2;  // fell behind: do not race to catch up
        std::this_thread::sleep_until(nextFrame);
    }
    // Closing with tweens, routines and sounds running: the stage goes while the window and the
    // audio device are still there.
    engine.shutdown();
    return 0;
}

}  // namespace pb::app
