// The headless drawing of pictures at a phone's 1080 x 1920, each by the renderer's own path
// (SoftRaster) and by SDL's software renderer, with the pixels drawn per second as a counter:
// one gun layer turned (900 x 400, tinted), a picture stretched 2.5 times to the whole screen
// and blended, one of the screen's size blended texel for pixel, a faded rectangle, and an opaque
// background stretched 4/3. SDL stretches a blended picture into a temporary surface first;
// drawn again and again at one size here, that surface's memory is reused, which it is not in a
// frame of pictures of many sizes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/SoftRaster.h"

namespace {

constexpr int kW = 1080, kH = 1920;

struct Screen {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ~Screen() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    pb::draw::SoftTarget target() const {
        return {static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, kW, kH};
    }
};

// A glow, as the stretched pictures mostly are: translucent, fading from the middle out.
SDL_Texture* picture(SDL_Renderer* sdl, int w, int h, bool blended = true) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = 2.f * float(x) / float(w) - 1.f, dy = 2.f * float(y) / float(h) - 1.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const auto a = blended ? std::uint32_t(std::clamp(1.f - r, 0.f, 1.f) * 200.f) : 255u;
            p[y * s->pitch / 4 + x] = a << 24 | std::uint32_t(x & 255) << 16 | 0x8040u;
        }
    SDL_Texture* t = pb::draw::textureFrom(sdl, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

std::vector<SDL_Vertex> quad(float cx, float cy, float hw, float hh, float degrees, SDL_Color c) {
    const float a = degrees * 3.14159265f / 180.f, co = std::cos(a), si = std::sin(a);
    const float corner[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<SDL_Vertex> v;
    for (int i = 0; i < 4; ++i)
        v.push_back({{cx + corner[i][0] * co - corner[i][1] * si,
                      cy + corner[i][0] * si + corner[i][1] * co},
                     c,
                     {uv[i][0], uv[i][1]}});
    return v;
}

// range(0): 0 a turned gun layer, 1 a picture stretched over the screen, 2 a picture of the
// screen's size blended texel for pixel (a crack over the screen), 3 a plain rectangle faded
// over the screen (a panel's fade), 4 an opaque background stretched 4/3 past the screen (the
// bomb's shaking background); range(1): 0 the renderer's own path, 1 SDL's.
void BM_SoftQuad(benchmark::State& state) {
    const int kind = int(state.range(0));
    const bool turned = kind == 0, stretched = kind == 1, bySdl = state.range(1) == 1;
    Screen screen;
    SDL_Texture* tex = turned      ? picture(screen.sdl, 900, 400)
                       : stretched ? picture(screen.sdl, 432, 768)
                       : kind == 2 ? picture(screen.sdl, kW, kH)
                       : kind == 4 ? picture(screen.sdl, 870, 1500, false)
                                   : nullptr;
    const std::vector<SDL_Vertex> v = turned ? quad(540, 960, 450, 200, 20, {200, 200, 210, 255})
                                      : kind == 3 ? quad(540, 960, 540, 960, 0, {0, 0, 0, 128})
                                      : kind == 4
                                          ? quad(545, 955, 580, 1000, 0, {255, 255, 255, 255})
                                          : quad(540, 960, 540, 960, 0, {255, 255, 255, 255});
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (!tex) SDL_SetRenderDrawBlendMode(screen.sdl, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        if (bySdl) {
            SDL_RenderGeometry(screen.sdl, tex, v.data(), 4, idx, 6);
            SDL_RenderFlush(screen.sdl);
        } else {
            pb::draw::softTriangles(screen.target(), tex, v.data(), idx, 6,
                                    kind == 4 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
                                    stretched || kind == 4);
        }
        benchmark::DoNotOptimize(screen.surface->pixels);
    }
    const double pixels = turned ? 900.0 * 400.0 : double(kW) * kH;
    state.counters["Mpx/s"] =
        benchmark::Counter(pixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    if (tex) SDL_DestroyTexture(tex);
}
BENCHMARK(BM_SoftQuad)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
