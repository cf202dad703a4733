// What a renderer keeps between frames, shared by its files: the picture and text caches
// (RasterCache.cpp, TextCache.cpp), the quads and their batch (Geometry.cpp), the stage walk with
// its look-only pass (StageWalk.cpp). The window, the headless surface and PNGs are Device.cpp's.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/Text.h"

namespace pb {

class Image;
class Node;
class ParticleEmitter;
class Picture;
class SpriteRenderer;

namespace draw {

constexpr double kMaxRasterPixels = 4.0 * 1024 * 1024;
constexpr std::size_t kCacheBudgetBytes = 160u * 1024 * 1024;
constexpr long kForgetAfterFrames = 600;  // per-item bookkeeping of things no longer drawn

// Screen mapping of one node: local (x, y, 0) -> SDL pixels (y down).
struct Affine {
    float ax, ay, bx, by, tx, ty;  // x' = ax x + bx y + tx, y' = ay x + by y + ty (y up)
    float height;                  // output height, for the flip
    float pxPerUnitX, pxPerUnitY;  // on-screen pixels per local unit, rotation about x/y aside
    bool axisAligned;              // upright and unmirrored: quads can sit on the pixel grid

    SDL_FPoint map(float x, float y) const {
        return {ax * x + bx * y + tx, height - (ay * x + by * y + ty)};
    }
};

Affine makeAffine(const glm::mat4& m, float view, float height);

// A rectangle on screen: point (u, v) of the unit rectangle (v up) is o + u ex + v ey.
struct Frame {
    SDL_FPoint o, ex, ey;
    int w, h;  // its size in pixels, unrotated: the size to rasterise pictures at

    SDL_FPoint at(float u, float v) const {
        return {o.x + u * ex.x + v * ey.x, o.y + u * ex.y + v * ey.y};
    }
};

// Upright rectangles are snapped to whole pixels, so that a picture rasterised at exactly their
// size is copied texel for pixel (and, in software, blitted rather than rasterised).
Frame frameOf(const Affine& a, glm::vec2 mn, glm::vec2 size);

Uint8 channel(float v);
SDL_Color toSdl(const Color& c);
Color lerp(const Color& a, const Color& b, float t);

struct Raster {
    int w = 0, h = 0;
    SDL_Texture* tex = nullptr;  // nullptr: rasterising failed, do not retry
    std::size_t bytes = 0;
    bool opaque = false;
    long lastUse = 0;
};

struct PictureEntry {
    std::string svg;  // the file's text, read once
    bool readFailed = false;
    bool warned = false;
    std::vector<Raster> rasters;  // the sizes it is drawn at
};

struct TextSlot {
    std::string text;
    int px = 0;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::size_t bytes = 0;
    int wantedPx = 0;  // a size seen once: rendered when it is seen again (scale tweens)
    long lastUse = 0;
};

struct ItemState {
    int w = -1, h = -1;
    long lastUse = 0;
};

// Everything a renderer keeps between frames. Kept outside the class so the header stays lean.
struct DrawState {
    SDL_Renderer* sdl = nullptr;
    long frame = 0;
    std::uint64_t generation = 0;
    std::size_t bytes = 0;
    int maxTexture = 4096;
    float height = 0, width = 0;

    std::unordered_map<const Picture*, PictureEntry> pictures;
    std::unordered_map<const void*, ItemState> items;  // last raster size per drawn component
    std::unordered_map<const Text*, TextSlot> texts;
    SDL_Texture* dot = nullptr;
    SDL_Texture* frameTarget = nullptr;  // window mode: the frame, kept for screenshots
    SDL_BlendMode drawBlend = SDL_BLENDMODE_INVALID;

    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;

    // A look-only pass: every drawing call is folded into `look` instead of being made, so that
    // a frame equal to the last one can be skipped. New textures mean a new look.
    bool dry = false;
    std::uint64_t look = 0;
    std::uint64_t uploads = 0;
    void mix(const void* data, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) look = (look ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void mixValue(const T& v) {
        mix(&v, sizeof v);
    }
    void blendTexture(SDL_Texture* tex, SDL_BlendMode m);
    void setDrawBlend(SDL_BlendMode m);

    ~DrawState() { dropTextures(); }
    void dropTextures();

    // ---- pictures (RasterCache.cpp)

    // A surface as a texture in the renderer's own pixel order (ARGB8888, which software blits
    // copy fastest).
    SDL_Texture* upload(SDL_Surface* surf, bool* opaque);
    static bool surfaceOpaque(SDL_Surface* s);
    PictureEntry& entryFor(const Picture* pic);
    Raster rasterise(const Picture* pic, PictureEntry& e, int w, int h);
    // The texture of `pic` for w x h screen pixels. `item` is the drawn component: while its size
    // keeps changing (a scale tween), a cached neighbouring size is reused rather than
    // rasterising on every frame; once it holds still it gets its own size.
    Raster* raster(const Picture* pic, int w, int h, const void* item);
    SDL_Texture* softDot();
    // Housekeeping at the end of a frame: forgets what is no longer drawn, keeps to the budget.
    void sweep();

    // ---- texts (TextCache.cpp)

    TextSlot* textFor(const Text& t, int px);
    void renderText(TextSlot& s, const Text& t, std::string shown, int px);  // shown: its words

    // ---- geometry and batching (Geometry.cpp)

    // A convex polygon in unit rectangle coordinates over a frame, as a fan from point 0.
    void fan(SDL_Texture* tex, const Frame& f, const glm::vec2* unit, int count, SDL_Color c);
    // Appends a whole quad to the batch, corners from the top left clockwise.
    void addQuad(const Frame& f, SDL_Color c);
    void flush(SDL_Texture* tex);
    bool offScreen(const Frame& f) const;
    void setTextureBlend(SDL_Texture* tex, bool opaque, SDL_Color c);

    // ---- components (Geometry.cpp)

    void drawSolid(const Image& img, const Node& n, const glm::mat4& world, float view);
    void drawEdge(const Image& img, const Node& n, const glm::mat4& world, float view);
    void drawImage(const Image& img, const Node& n, const Affine& a, const Color* tint = nullptr);
    void drawSprite(const SpriteRenderer& sr, const Affine& a);
    void drawParticles(const ParticleEmitter& pe, const Affine& a);
    void drawText(const Text& t, const Node& n, const Affine& a);

    // ---- the stage (StageWalk.cpp)

    static float pressScale(const Node& n);
    void walk(Node& n, const glm::mat4& parentWorld, float view, bool inCanvas);
};

}  // namespace draw
}  // namespace pb
