// The software path for turned, tinted and stretched pictures, checked against what SDL's own
// software renderer draws for the same triangles on the same background.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/render/DrawState.h"
#include "platform/render/SoftRaster.h"

using namespace pb::draw;

namespace {

constexpr int kSize = 96;

// A software renderer over its own surface, the background a pattern so that blending shows.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    Canvas() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        auto* p = static_cast<std::uint32_t*>(surface->pixels);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                p[y * surface->pitch / 4 + x] = 0xff000000u | std::uint32_t((x * 5) & 255) << 16 |
                                                std::uint32_t(y * 2) << 8 |
                                                std::uint32_t(((x ^ y) & 8) ? 200 : 40);
    }
    ~Canvas() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    SoftTarget target() const {
        return {static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, kSize, kSize};
    }
    std::uint32_t at(int x, int y) const {
        return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
};

// The pictures the cases draw.
enum class Pic { None, Gradient, Opaque, OnePixel };

// Gradient: 32 x 32, colour gradients, alpha from clear at the left to opaque at the right.
// Opaque: the same colours, opaque, drawn without blending. OnePixel: one translucent colour
// (as a picture of one colour is kept).
SDL_Texture* picture(SDL_Renderer* sdl, Pic kind = Pic::Gradient) {
    if (kind == Pic::None) return nullptr;
    const int n = kind == Pic::OnePixel ? 1 : 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const std::uint32_t alpha = kind == Pic::Opaque ? 255u
                                        : kind == Pic::OnePixel
                                            ? 170u
                                            : std::uint32_t(std::min(255, x * 9));
            p[y * s->pitch / 4 + x] =
                alpha << 24 | std::uint32_t(y * 8) << 16 | std::uint32_t(255 - x * 8) << 8 | 0x80u;
        }
    SDL_Texture* t = textureFrom(sdl, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, kind == Pic::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// A quad from its centre, half sizes and turn, corners from the top left clockwise.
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

int channelDiff(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int sh = 0; sh < 24; sh += 8)
        worst = std::max(worst, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
    return worst;
}

}  // namespace

struct SoftCase {
    const char* what;
    float hw, hh, degrees;
    SDL_Color color;
    Pic pic;
    bool smooth;
    int tolerance;       // per channel
    double mostlyEqual;  // the share of pixels within the tolerance
};

// Each case drawn by SDL and by the soft path, each on a fresh copy of the background.
TEST(SoftRaster, DrawsWhatSdlDraws) {
    const SoftCase cases[] = {
        // Texel for pixel, the same integer blend as SDL's: exactly its pixels.
        {"upright, tinted and faded",
         16,
         16,
         0,
         {200, 120, 255, 150},
         Pic::Gradient,
         false,
         0,
         1.0},
        // SDL's own alpha blit rounds with shifts, this path divides: off by at most 2.
        {"upright, opaque white", 16, 16, 0, {255, 255, 255, 255}, Pic::Gradient, false, 2, 1.0},
        // Stretched: both bilinear, rounding apart.
        {"upright, stretched 2.5 x", 40, 40, 0, {255, 255, 255, 255}, Pic::Gradient, true, 3, 0.99},
        {"upright, opaque, stretched 4/3",
         21,
         21,
         0,
         {255, 255, 255, 255},
         Pic::Opaque,
         true,
         3,
         0.99},
        // One colour stretched over a rectangle is that colour, filled (SDL blends the stretched
        // copy with its shifts).
        {"upright, one pixel stretched",
         30,
         20,
         0,
         {255, 255, 255, 255},
         Pic::OnePixel,
         true,
         2,
         1.0},
        {"upright plain colour, faded", 30, 20, 0, {20, 200, 90, 100}, Pic::None, false, 0, 1.0},
        // Turned: SDL snaps the corners to whole pixels, this path does not; the edges differ.
        {"turned 30 degrees", 30, 20, 30, {255, 255, 255, 255}, Pic::Gradient, false, 24, 0.97},
        {"turned 75 degrees, tinted",
         30,
         12,
         75,
         {90, 255, 160, 200},
         Pic::Gradient,
         false,
         24,
         0.97},
        {"turned plain colour", 30, 20, 20, {255, 80, 0, 140}, Pic::None, false, 1, 0.9},
    };
    for (const SoftCase& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas bySdl, bySoft;
        SDL_Texture* texA = picture(bySdl.sdl, c.pic);
        SDL_Texture* texB = picture(bySoft.sdl, c.pic);
        const SDL_BlendMode mode = c.pic == Pic::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        const std::vector<SDL_Vertex> v = quad(48, 48, c.hw, c.hh, c.degrees, c.color);
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderDrawBlendMode(bySdl.sdl, SDL_BLENDMODE_BLEND);
        ASSERT_EQ(SDL_RenderGeometry(bySdl.sdl, texA, v.data(), 4, idx, 6), 0);
        SDL_RenderFlush(bySdl.sdl);
        ASSERT_TRUE(softTriangles(bySoft.target(), texB, v.data(), idx, 6, mode, c.smooth));
        int within = 0, worst = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int d = channelDiff(bySdl.at(x, y), bySoft.at(x, y));
                worst = std::max(worst, d);
                within += d <= c.tolerance;
            }
        EXPECT_GE(double(within) / (kSize * kSize), c.mostlyEqual) << "worst difference " << worst;
        if (texA) SDL_DestroyTexture(texA);
        if (texB) SDL_DestroyTexture(texB);
    }
}

// What the path cannot draw it leaves to SDL, untouched.
TEST(SoftRaster, RefusesWhatItCannotDraw) {
    Canvas canvas;
    SDL_Texture* readable = picture(canvas.sdl);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* sealed = SDL_CreateTextureFromSurface(canvas.sdl, s);  // static: no pixels
    SDL_FreeSurface(s);
    std::vector<SDL_Vertex> v = quad(48, 48, 20, 20, 30, {255, 255, 255, 255});
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    const std::uint32_t before = canvas.at(48, 48);
    EXPECT_FALSE(softTriangles(canvas.target(), readable, v.data(), idx, 6, SDL_BLENDMODE_ADD));
    EXPECT_FALSE(softTriangles(canvas.target(), sealed, v.data(), idx, 6, SDL_BLENDMODE_BLEND));
    EXPECT_FALSE(softTriangles(SoftTarget{}, readable, v.data(), idx, 6, SDL_BLENDMODE_BLEND));
    v[2].color = {0, 0, 0, 255};  // colours that differ: SDL shades them
    EXPECT_FALSE(softTriangles(canvas.target(), readable, v.data(), idx, 6, SDL_BLENDMODE_BLEND));
    EXPECT_EQ(canvas.at(48, 48), before);
    // Corners far off screen or not numbers draw nothing wrong and nothing outside.
    std::vector<SDL_Vertex> wild = quad(48, 48, 1e9f, 1e9f, 10, {255, 255, 255, 255});
    wild[1].position.x = std::nanf("");
    EXPECT_TRUE(softTriangles(canvas.target(), readable, wild.data(), idx, 6, SDL_BLENDMODE_BLEND));
    SDL_DestroyTexture(readable);
    SDL_DestroyTexture(sealed);
}

namespace {

// A 40 x 24 picture clear but for an opaque block and a translucent rim inside a wide margin.
SDL_Texture* framed(SDL_Renderer* sdl, SDL_Rect& content) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 24, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool block = x >= 12 && x < 30 && y >= 6 && y < 18;
            const bool rim = x >= 11 && x < 31 && y >= 5 && y < 19;
            p[y * s->pitch / 4 + x] = block ? 0xff000000u | std::uint32_t(x * 6) << 16 | 0x3070u
                                      : rim ? 0x80ffe000u
                                            : 0u;
        }
    content = {11, 5, 20, 14};
    SDL_Texture* t = textureFrom(sdl, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

bool samePixels(const Canvas& a, const Canvas& b) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

}  // namespace

// Leaving out the clear margin of a picture, and what lies under an opaque front face, draws the
// very same pixels as drawing all of it.
TEST(SoftRaster, WhatItLeavesOutCouldNotBeSeen) {
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    struct Turn {
        const char* what;
        float hw, hh, degrees;
        bool smooth;
    };
    const Turn turns[] = {{"upright", 20, 12, 0, false},
                          {"upright, stretched", 41, 27, 0, true},
                          {"turned", 36, 20, 27, false},
                          {"turned the other way", 30, 30, -140, false}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        Canvas whole, trimmed;
        SDL_Rect content;
        SDL_Texture* a = framed(whole.sdl, content);
        SDL_Texture* b = framed(trimmed.sdl, content);
        const std::vector<SDL_Vertex> v =
            quad(47.3f, 49.1f, t.hw, t.hh, t.degrees, {255, 200, 255, 255});
        ASSERT_TRUE(
            softTriangles(whole.target(), a, v.data(), idx, 6, SDL_BLENDMODE_BLEND, t.smooth));
        ASSERT_TRUE(softTriangles(trimmed.target(), b, v.data(), idx, 6, SDL_BLENDMODE_BLEND,
                                  t.smooth, nullptr, &content));
        EXPECT_TRUE(samePixels(whole, trimmed));
        SDL_DestroyTexture(a);
        SDL_DestroyTexture(b);
    }

    // A solid's layers: a back one and the front one over it, offset as when turned.
    Canvas plain, covered;
    SDL_Rect content;
    SDL_Texture* a = framed(plain.sdl, content);
    SDL_Texture* b = framed(covered.sdl, content);
    const std::vector<SDL_Vertex> back = quad(44, 50, 36, 20, 20, {150, 150, 170, 255});
    const std::vector<SDL_Vertex> front = quad(50, 47, 36, 20, 20, {255, 255, 255, 255});
    std::vector<std::uint8_t> bytes(std::size_t(kSize) * kSize, 0);
    Cover cover{bytes.data(), kSize, 7, Cover::Mode::Mark};
    ASSERT_TRUE(softTriangles(plain.target(), a, back.data(), idx, 6, SDL_BLENDMODE_BLEND));
    ASSERT_TRUE(softTriangles(plain.target(), a, front.data(), idx, 6, SDL_BLENDMODE_BLEND));
    ASSERT_TRUE(softTriangles(covered.target(), b, front.data(), idx, 6, SDL_BLENDMODE_BLEND, false,
                              &cover));
    const Canvas untouched;
    EXPECT_TRUE(samePixels(covered, untouched)) << "marking draws nothing";
    EXPECT_GT(std::count(bytes.begin(), bytes.end(), 7), 100);
    cover.mode = Cover::Mode::Skip;
    ASSERT_TRUE(softTriangles(covered.target(), b, back.data(), idx, 6, SDL_BLENDMODE_BLEND, false,
                              &cover));
    ASSERT_TRUE(softTriangles(covered.target(), b, front.data(), idx, 6, SDL_BLENDMODE_BLEND));
    EXPECT_TRUE(samePixels(plain, covered));
    SDL_DestroyTexture(a);
    SDL_DestroyTexture(b);
}

// Pictures fanned while held are drawn together, a call for each run of one picture and colour,
// and come out as the same pixels as when each is drawn at once.
TEST(SoftRaster, HeldPicturesDrawAsEachAlone) {
    const glm::vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto drawAll = [&](Canvas& c, bool hold) {
        DrawState st;
        st.sdl = c.sdl;
        st.soft = c.target();
        SDL_Texture* tex = picture(c.sdl);
        st.holding.on = hold;
        // Three overlapping turned copies, the middle one tinted: three runs.
        const SDL_Color white{255, 255, 255, 255}, grey{120, 120, 140, 255};
        for (int k = 0; k < 4; ++k) {
            Frame f;
            const float a = 0.4f, co = std::cos(a), si = std::sin(a);
            f.o = {20.f + 9.f * float(k), 30.f + 5.f * float(k)};
            f.ex = {40 * co, 40 * si};
            f.ey = {-30 * si, 30 * co};
            st.fan(tex, f, unit, 4, k == 2 ? grey : white);
        }
        if (hold) st.flushHeld();
        st.holding.on = false;
        SDL_DestroyTexture(tex);
    };
    Canvas one, held;
    drawAll(one, false);
    drawAll(held, true);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) ASSERT_EQ(one.at(x, y), held.at(x, y)) << x << ", " << y;
}
