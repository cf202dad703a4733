// What a renderer keeps between frames, shared by its files: the picture and text caches
// (RasterCache.h and .cpp, TextCache.cpp), the quads and their batch (Geometry.cpp), the stage walk
// with its look-only pass (StageWalk.cpp). The window, the headless surface and PNGs are
// Device.cpp's.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Value.h"
#include "platform/render/RasterCache.h"
#include "platform/render/SoftRaster.h"
#include "platform/ui/Text.h"

namespace pb {

class ClipAnimation;
class Image;
class Node;
class ParticleEmitter;
class Picture;
class SpriteRenderer;

namespace draw {

constexpr long kForgetAfterFrames = 600;  // texts no longer drawn

// Pixel counts from float measures: NaN is 0 and anything past the bound is the bound, so that a
// node scaled by 1e30 gives a large size (clamped again where it is used), never an undefined
// conversion.
int roundPixels(double v);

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

struct TextSlot {
    std::string text;
    int px = 0;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;              // the whole text's pixels
    int rowBegin = 0, rowEnd = 0;  // the rows of it in the texture: all, but of a very tall text
    std::size_t bytes = 0;
    int wantedPx = 0;  // a size seen once: rendered when it is seen again (scale tweens)
    long lastUse = 0;
};

// Everything a renderer keeps between frames. Kept outside the class so the header stays lean.
struct DrawState {
    SDL_Renderer* sdl = nullptr;
    long frame = 0;
    std::uint64_t generation = 0;
    std::size_t bytes = 0;  // texts
    int maxTexture = 4096;
    float height = 0, width = 0;

    RasterCache pictures;
    RasterCache::Use use = RasterCache::Use::Draw;  // Prepare: a pass that only asks for pictures
    const void* layer = nullptr;                    // the root canvas's child being drawn
    float canvasAspect = 0;                         // the root canvas's width over height
    std::vector<const void*> shownLayers;           // those drawn in this frame
    std::unordered_map<const Text*, TextSlot> texts;
    long lastTextSweep = 0;  // in the program's frames
    SDL_Texture* dot = nullptr;
    SDL_Texture* frameTarget = nullptr;  // window mode: the frame, kept for screenshots
    SDL_BlendMode drawBlend = SDL_BLENDMODE_INVALID;

    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    bool batchUpright = true;  // every quad of the batch upright (blitted in software)
    SoftTarget soft;           // headless: turned triangles are drawn here (SoftRaster.h)
    // Headless: where a solid picture's front face is opaque, its layers below are not drawn.
    std::vector<std::uint8_t> coverBytes;
    draw::Cover cover;
    void beginCover();
    // The batch's picture's texels that are not clear (w < 0: not known).
    SDL_Rect batchContent{0, 0, -1, -1};
    // Pictures fanned while `on` are drawn together, a call for each run of the same picture and
    // colour (flushHeld draws what is held).
    struct Holding {
        bool on = false;
        SDL_Texture* tex = nullptr;
        SDL_Color color{};
        SDL_Rect content{0, 0, -1, -1};
    } holding;
    void flushHeld();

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
    // copy fastest): texts and the soft dot.
    SDL_Texture* upload(SDL_Surface* surf);
    // The texture for `pic` at w x h screen pixels drawn by `item`; nullptr when it has none
    // (yet). A pass that only prepares asks for it and gets nothing.
    const RasterCache::Raster* raster(const Picture* pic, int w, int h, const void* item) {
        return pictures.get(pic, w, h, item, layer, use);
    }
    SDL_Texture* softDot();
    // Housekeeping at the end of a frame: forgets what is no longer drawn, keeps to the budget.
    void sweep();

    // ---- texts (TextCache.cpp)

    TextSlot* textFor(const Text& t, int px);
    // A text taller than this many rows keeps only the part on screen and about a screen around
    // it as a texture, rendered anew when it moves out of that.
    int maxTextRows() const { return std::max(2 * int(height), 256); }
    // `shown`: its words; `rowFrom`: the first row wanted, for a text too tall to keep whole.
    void renderText(TextSlot& s, const Text& t, std::string shown, int px, int rowFrom = 0);

    // ---- geometry and batching (Geometry.cpp)

    // A convex polygon in unit rectangle coordinates over a frame, as a fan from point 0.
    void fan(SDL_Texture* tex, const Frame& f, const glm::vec2* unit, int count, SDL_Color c);
    // Appends a whole quad to the batch, corners from the top left clockwise.
    void addQuad(const Frame& f, SDL_Color c);
    void flush(SDL_Texture* tex);
    bool drawSoft(SDL_Texture* tex);  // the batch drawn into `soft`; false: SDL draws it
    bool offScreen(const Frame& f) const;
    bool nearScreen(const Frame& f) const;  // within a screen of its edges
    // The rows of a picture `rows` high drawn over `f` that fall on the screen, top row 0.
    std::pair<int, int> rowsOnScreen(const Frame& f, int rows) const;
    // True when `pic` is not drawn in this pass. A picture that may be drawn soon (in a panel
    // being prepared, faded out, or within a screen of the edge, as a page of a scroll view) is
    // asked for ahead, so that it is ready when it shows.
    bool aheadOnly(const Picture* pic, const Frame& f, SDL_Color c, const void* item);
    void setTextureBlend(SDL_Texture* tex, bool opaque, SDL_Color c);

    // ---- components (Geometry.cpp)

    void drawSolid(const Image& img, const Node& n, const glm::mat4& world, float view);
    void drawEdge(const Image& img, const Node& n, const glm::mat4& world, float view);
    // `shown`: the picture to draw instead of the component's own (a clip's frame being prepared).
    void drawImage(const Image& img, const Node& n, const Affine& a, const Color* tint = nullptr,
                   const Picture* shown = nullptr);
    void drawSprite(const SpriteRenderer& sr, const Affine& a, const Picture* shown = nullptr);
    void drawParticles(const ParticleEmitter& pe, const Affine& a);
    void drawText(const Text& t, const Node& n, const Affine& a);

    // ---- the stage (StageWalk.cpp)

    static float pressScale(const Node& n);
    // `force`: the node is walked even though it is hidden (a panel being prepared).
    void walk(Node& n, const glm::mat4& parentWorld, float view, bool inCanvas, bool force = false);

    // ---- preparing: pictures rasterised ahead of being drawn (StageWalk.cpp)

    // The walk's starting point for a node anywhere in the tree: the matrix above it, the screen
    // scale of the root canvas over it and the layer it is in.
    struct Place {
        glm::mat4 above{1.f};
        float view = 1;
        bool inCanvas = false;
        const Node* layer = nullptr;
    };
    static Place placeOf(const Node& n);
    void prepareSubtree(Node& n);
    // Pictures shown in turn on one node (a clip's frames), at the size that node draws them.
    void prepareFrames(const Node& n, const std::vector<Picture*>& frames);
    void framesOn(const Node& n, const Place& p, const std::vector<Picture*>& frames);
    // Inside a prepared subtree: every sprite key of every clip, on the node it goes to.
    void prepareClipFrames(ClipAnimation& clips);
    void finishPreparing();
};

}  // namespace draw
}  // namespace pb
