// The device a renderer draws on: a resizable window (drawing into a texture kept for
// screenshots), or a software renderer onto an off-screen surface (headless); saving a frame as
// PNG.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/DrawState.h"
#include "platform/render/Renderer.h"

namespace pb {

using draw::DrawState;

namespace {

// Sets up what a renderer draws on, either a window with an accelerated renderer or an ARGB
// surface with a software one, and saves its picture as PNG. Both open calls close whatever was
// open before, then hand the SDL renderer to the shared DrawState, which is built on first use. In
// window mode a resize replaces only the frame texture; headless it reopens everything. Saving
// reads the surface directly when there is one, otherwise it copies the pixels back from the
// renderer.
bool writePng(SDL_Surface* s, const std::string& file) {
    std::error_code ec;
    auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Screenshots are opaque: drop the alpha channel.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return false;
    int rc = IMG_SavePNG(rgb, file.c_str());
    SDL_FreeSurface(rgb);
    if (rc != 0) Log::warning("cannot write " + file + ": " + IMG_GetError());
    return rc == 0;
}

}  // namespace

DrawState& Renderer::state() {
    if (!state_) state_ = std::make_unique<DrawState>();
    return *state_;
}

bool Renderer::openWindow(int width, int height, const std::string& title) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("no video: ") + SDL_GetError());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas; its pixels follow the screen's density, so text stays sharp.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE;
#endif
    waitForPictures_ = false;  // pictures arrive from the workers as they are ready
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError());
        // close() quits the video subsystem only when a window exists, so this path has to balance
        // the init itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    renderer_ = SDL_CreateRenderer(
        window_, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Log::error(std::string("cannot create a renderer: ") + SDL_GetError());
        close();
        return false;
    }
    DrawState& st = state();
    st.sdl = renderer_;
    SDL_RendererInfo info;
    // The smaller side limit counts, capped at 4096: 16384 x 8192 gives 4096, 2048 x 2048 gives
    // 2048. A reported width of 0 leaves the default in place.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
        st.maxTexture = std::min(4096, std::min(info.max_texture_width, info.max_texture_height));
    int ow = width, oh = height;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    resized(ow, oh);
    return true;
}

bool Renderer::openHeadless(int width, int height) {
    close();
    waitForPictures_ = true;  // every frame complete, the same on every run
    // The old device is already closed here, so a bad size leaves the renderer with nothing open.
    if (width <= 0 || height <= 0) return false;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return false;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::error(std::string("cannot create a software renderer: ") + SDL_GetError());
        close();
        return false;
    }
    state().sdl = renderer_;
    w_ = width;
    h_ = height;
    return true;
}

// Tears down in order of dependence: textures, renderer, then the surface or window it drew on.
// Each pointer is nulled, so a second call, as from the destructor, finds nothing left to free.
void Renderer::close() {
    forgetActive(this);
    state_.reset();  // textures go before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    window_ = nullptr;
    w_ = h_ = 0;
}

Renderer::Renderer() = default;
Renderer::~Renderer() { close(); }

void Renderer::resized(int w, int h) {
    if (!renderer_ || w <= 0 || h <= 0) return;
    if (window_) {
        int ow = w, oh = h;
        // The renderer's size in pixels wins over the caller's: 800 x 600 on a screen of density 2
        // becomes 1600 x 1200.
        if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0 && ow > 0 && oh > 0) w = ow, h = oh;
        DrawState& st = state();
        if (st.frameTarget) SDL_DestroyTexture(st.frameTarget);
        st.frameTarget =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        w_ = w;
        h_ = h;
        return;
    }
    // An unchanged size returns early, because reopening would discard every cached picture and
    // text.
    if (w == w_ && h == h_) return;
    openHeadless(w, h);  // a new surface needs a new software renderer and new textures
}

bool Renderer::savePng(const std::string& file) {
    if (!renderer_) return false;
    if (surface_) {
        // Queued drawing must reach the surface before its pixels are read.
        SDL_RenderFlush(renderer_);
        return writePng(surface_, file);
    }
    DrawState& st = state();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // Reading takes the current target, so the kept frame is bound first and the window restored
    // afterwards. resized() sets w_ and h_ along with that texture, so the whole of it fits the
    // surface.
    if (st.frameTarget) SDL_SetRenderTarget(renderer_, st.frameTarget);
    int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    if (st.frameTarget) SDL_SetRenderTarget(renderer_, nullptr);
    bool ok = rc == 0 && writePng(s, file);
    if (rc != 0) Log::warning(std::string("cannot read the frame back: ") + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace pb
