// The desktop front end: a resizable portrait window, mouse and touch as the primary pointer,
// the development keys, real frame time.
#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <iostream>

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
        default:
            return false;
    }
}

}  // namespace

int runWindow(const WindowOptions& o) {
    initRuntime(false);
    Renderer renderer;
    if (!renderer.openWindow(o.width, o.height, "Prankbox")) return kNoWindow;
    Prefs::get().open(o.prefsPath.empty() ? Prefs::defaultPath() : o.prefsPath);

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

    for (;;) {
        SDL_Event ev;
        bool closed = false;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    closed = true;
                    break;
                case SDL_WINDOWEVENT:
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
    }
    // Closing with tweens, routines and sounds running: the stage goes while the window and the
    // audio device are still there.
    engine.shutdown();
    return 0;
}

}  // namespace pb::app
