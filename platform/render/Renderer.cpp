// Draws the stage tree with SDL's renderer. Quads go through SDL_RenderGeometry with their
// corners taken through the node's world matrix, so the same path serves rotation about any axis,
// tint, alpha and fills, on the GPU and in software (only plain upright colour rectangles are
// filled directly, which software does five times faster). Pictures are rasterised from SVG at
// the pixel size they appear at and texts are rendered once per string and size; both are cached.
// Upright quads are snapped to whole pixels and listed from the top-left corner clockwise, which
// lets the software renderer blit them texel for pixel instead of rasterising triangles.
//
// In this file: the frame's matrices and per-item state; the draw state (pictures, texts,
// housekeeping at the end of a frame, geometry, components); the window, headless surface,
// drawing a stage and saving a PNG at the end.
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/DrawFill.h"
#include "platform/render/DrawSupport.h"
#include "platform/render/Fonts.h"
#include "platform/render/RasterCache.h"
#include "platform/render/TextLines.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DepthOrder.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pb {

namespace {

constexpr long kForgetAfterFrames = 600;  // texts no longer drawn

// Pixel counts from float measures: NaN is 0 and anything past the bound is the bound, so that a
// node scaled by 1e30 gives a large size (clamped again where it is used), never an undefined
// conversion.
constexpr double kPixelBound = double(1 << 24);
int roundPixels(double v) {
    if (!(v == v)) return 0;
    return int(std::lround(std::clamp(v, -kPixelBound, kPixelBound)));
}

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

Affine makeAffine(const glm::mat4& m, float view, float height) {
    Affine a;
    a.ax = m[0].x * view;
    a.ay = m[0].y * view;
    a.bx = m[1].x * view;
    a.by = m[1].y * view;
    a.tx = m[3].x * view;
    a.ty = m[3].y * view;
    a.height = height;
    a.pxPerUnitX = glm::length(glm::vec3(m[0])) * view;
    a.pxPerUnitY = glm::length(glm::vec3(m[1])) * view;
    a.axisAligned = std::abs(a.ay) < 1e-6f && std::abs(a.bx) < 1e-6f && a.ax > 0 && a.by > 0;
    return a;
}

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
Frame frameOf(const Affine& a, glm::vec2 mn, glm::vec2 size) {
    Frame f;
    if (a.axisAligned) {
        float x0 = std::round(a.tx + a.ax * mn.x), x1 = std::round(a.tx + a.ax * (mn.x + size.x));
        float yb = std::round(a.height - (a.ty + a.by * mn.y));
        float yt = std::round(a.height - (a.ty + a.by * (mn.y + size.y)));
        f.o = {x0, yb};
        f.ex = {x1 - x0, 0};
        f.ey = {0, yt - yb};
        f.w = roundPixels(x1 - x0);
        f.h = roundPixels(yb - yt);
        return f;
    }
    f.o = a.map(mn.x, mn.y);
    SDL_FPoint px = a.map(mn.x + size.x, mn.y), py = a.map(mn.x, mn.y + size.y);
    f.ex = {px.x - f.o.x, px.y - f.o.y};
    f.ey = {py.x - f.o.x, py.y - f.o.y};
    f.w = roundPixels(a.pxPerUnitX * size.x);
    f.h = roundPixels(a.pxPerUnitY * size.y);
    return f;
}

Uint8 channel(float v) {
    return Uint8(std::lround(std::clamp(v == v ? v : 0.f, 0.f, 1.f) * 255.f));
}
SDL_Color toSdl(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }
Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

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
    RasterCache::Use use = RasterCache::Use::Draw;
    const void* layer = nullptr;           // the root canvas's child being drawn
    std::vector<const void*> shownLayers;  // those drawn in this frame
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
    void blendTexture(SDL_Texture* tex, SDL_BlendMode m) {
        if (dry) {
            mixValue(tex);
            mixValue(m);
            return;
        }
        SDL_SetTextureBlendMode(tex, m);
    }

    ~DrawState() { dropTextures(); }

    void dropTextures() {
        pictures.clear();
        for (auto& [t, s] : texts)
            if (s.tex) SDL_DestroyTexture(s.tex);
        texts.clear();
        if (dot) SDL_DestroyTexture(dot);
        dot = nullptr;
        if (frameTarget) SDL_DestroyTexture(frameTarget);
        frameTarget = nullptr;
        bytes = 0;
        drawBlend = SDL_BLENDMODE_INVALID;
    }

    void setDrawBlend(SDL_BlendMode m) {
        if (dry) {
            mixValue(m);
            return;
        }
        if (m != drawBlend) SDL_SetRenderDrawBlendMode(sdl, m);
        drawBlend = m;
    }

    // A surface as a texture in the renderer's own pixel order (ARGB8888, which software blits
    // copy fastest).
    SDL_Texture* upload(SDL_Surface* surf, bool* opaque) {
        SDL_Surface* argb = surf->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? surf
                                : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) return nullptr;
        if (opaque) *opaque = surfaceOpaque(argb);
        SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl, argb);
        ++uploads;
        if (argb != surf) SDL_FreeSurface(argb);
        if (tex) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        }
        return tex;
    }

    static bool surfaceOpaque(SDL_Surface* s) {
        if (SDL_MUSTLOCK(s)) return false;
        for (int y = 0; y < s->h; ++y) {
            const Uint32* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if ((row[x] >> 24) != 0xff) return false;
        }
        return true;
    }

    // ---- pictures

    // The texture for `pic` at w x h screen pixels drawn by `item`; nullptr when it has none
    // (yet). A pass that only prepares asks for it and gets nothing.
    const RasterCache::Raster* raster(const Picture* pic, int w, int h, const void* item) {
        return pictures.get(pic, w, h, item, layer, use);
    }

    SDL_Texture* softDot() {
        if (dot) return dot;
        constexpr int n = 64;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        for (int y = 0; y < n; ++y) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                a = a * a * (3 - 2 * a);  // smooth falloff to the rim
                row[x] = (Uint32(std::lround(a * 255)) << 24) | 0xffffffu;
            }
        }
        dot = upload(s, nullptr);
        SDL_FreeSurface(s);
        return dot;
    }

    // ---- texts

    TextSlot* textFor(const Text& t, int px) {
        TextSlot& s = texts[&t];
        s.lastUse = frame;
        bool sameText = s.tex && s.text == t.text && s.bold == t.bold && s.align == t.align;
        if (sameText && s.px == px) return &s;
        if (sameText && s.wantedPx != px) {
            // A size seen for the first time: probably a scale tween; scale the old texture.
            s.wantedPx = px;
            return &s;
        }
        renderText(s, t, px);
        return s.tex ? &s : nullptr;
    }

    // A text taller than this many rows keeps only the part on screen and about a screen around
    // it as a texture, rendered anew when it moves out of that.
    int maxTextRows() const { return std::max(2 * int(height), 256); }

    // `rowFrom`: the first row wanted, for a text too tall to keep whole.
    void renderText(TextSlot& s, const Text& t, int px, int rowFrom = 0) {
        if (s.tex) {
            SDL_DestroyTexture(s.tex);
            bytes -= s.bytes;
        }
        s.tex = nullptr;
        s.text = t.text;
        s.px = s.wantedPx = px;
        s.bold = t.bold;
        s.align = t.align;
        s.bytes = 0;
        TTF_Font* font = Fonts::open(px, t.bold);
        if (!font) return;
        // White glyphs: colour and alpha are vertex colours, so a colour tween costs nothing.
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surf;
        if (t.text.find('\n') == std::string::npos) {
            surf = TTF_RenderUTF8_Blended(font, t.text.c_str(), white);
            if (!surf) return;
            s.w = surf->w;
            s.h = surf->h;
            s.rowBegin = 0;
            s.rowEnd = s.h;
        } else {
            const TextLayout layout = layoutLines(font, s.text);
            s.w = layout.width;
            s.h = layout.height;
            const int rows = maxTextRows();
            s.rowBegin = std::clamp(rowFrom, 0, std::max(0, s.h - rows));
            s.rowEnd = std::min(s.h, s.rowBegin + rows);
            surf = renderLines(font, layout, t.align, s.rowBegin, s.rowEnd);
            if (!surf) return;
        }
        s.tex = upload(surf, nullptr);
        SDL_FreeSurface(surf);
        if (s.tex) {
            s.bytes = std::size_t(s.w) * std::size_t(s.rowEnd - s.rowBegin) * 4;
            bytes += s.bytes;
        }
    }

    // ---- housekeeping at the end of a frame

    void sweep() {
        if (frame % 120 == 0) {
            for (auto it = texts.begin(); it != texts.end();) {
                if (frame - it->second.lastUse > kForgetAfterFrames) {
                    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                    bytes -= it->second.bytes;
                    it = texts.erase(it);
                } else {
                    ++it;
                }
            }
        }
        pictures.endFrame(shownLayers);
    }

    // ---- geometry

    // A convex polygon in unit rectangle coordinates over a frame, as a fan from point 0.
    void fan(SDL_Texture* tex, const Frame& f, const glm::vec2* unit, int count, SDL_Color c) {
        for (int i = 0; i < count; ++i)
            verts.push_back({f.at(unit[i].x, unit[i].y), c, {unit[i].x, 1.f - unit[i].y}});
        for (int i = 1; i + 1 < count; ++i) {
            indices.push_back(0);
            indices.push_back(i);
            indices.push_back(i + 1);
        }
        flush(tex);
    }

    // Appends a whole quad to the batch, corners from the top left clockwise.
    void addQuad(const Frame& f, SDL_Color c) {
        int base = int(verts.size());
        verts.push_back({f.at(0, 1), c, {0, 0}});
        verts.push_back({f.at(1, 1), c, {1, 0}});
        verts.push_back({f.at(1, 0), c, {1, 1}});
        verts.push_back({f.at(0, 0), c, {0, 1}});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }

    void flush(SDL_Texture* tex) {
        if (dry && !verts.empty()) {
            mixValue(tex);
            mix(verts.data(), verts.size() * sizeof(SDL_Vertex));
            mix(indices.data(), indices.size() * sizeof(int));
        } else if (!verts.empty())
            SDL_RenderGeometry(sdl, tex, verts.data(), int(verts.size()), indices.data(),
                               int(indices.size()));
        verts.clear();
        indices.clear();
    }

    bool offScreen(const Frame& f) const {
        SDL_FPoint p[4] = {f.at(0, 0), f.at(1, 0), f.at(1, 1), f.at(0, 1)};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height || !(x1 - x0 > 0.01f) ||
               !(y1 - y0 > 0.01f);
    }

    bool nearScreen(const Frame& f) const {
        SDL_FPoint p[4] = {f.at(0, 0), f.at(1, 0), f.at(1, 1), f.at(0, 1)};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return x1 > -width && y1 > -height && x0 < 2 * width && y0 < 2 * height;
    }

    // True when `pic` is not drawn in this pass. A picture that may be drawn soon (in a panel
    // being opened, faded out, or within a screen of the edge, as a page of a scroll view) is
    // asked for ahead, so that it is ready when it shows.
    bool aheadOnly(const Picture* pic, const Frame& f, SDL_Color c, const void* item) {
        const bool preparing = use == RasterCache::Use::Prepare;
        if (!preparing && c.a != 0 && !offScreen(f)) return false;
        if (pic && (preparing || nearScreen(f)))
            pictures.get(pic, f.w, f.h, item, layer, RasterCache::Use::Prepare);
        return true;
    }

    void setTextureBlend(SDL_Texture* tex, bool opaque, SDL_Color c) {
        blendTexture(tex, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }

    // ---- components

    // A picture with thickness: its copies along its own z, far to near, the faces in the
    // picture's own colour and the inner layers darkened; half way through, an edge strip (the
    // picture squeezed to the thickness and turned a quarter about y), which is what shows when
    // the model is seen edge-on. Seen face-on (its z axis spans less than half a pixel on
    // screen) every copy lands on the near face's pixels, so an opaque-tinted model draws that
    // face alone: the copies would only darken its anti-aliased rim.
    void drawSolid(const Image& img, const Node& n, const glm::mat4& world, float view) {
        const int layers = std::max(img.layers, 2);
        const bool frontFacesViewer = world[2].z >= 0;
        const float zSpan = img.thickness * view * std::hypot(world[2].x, world[2].y);
        if (zSpan < 0.5f && img.color.a >= 1.f) {
            const float dz = (frontFacesViewer ? 0.5f : -0.5f) * img.thickness;
            drawImage(img, n,
                      makeAffine(glm::translate(world, glm::vec3(0.f, 0.f, dz)), view, height));
            return;
        }
        for (int i = 0; i < layers; ++i) {
            if (i == layers / 2) drawEdge(img, n, world, view);
            const int k = frontFacesViewer ? i : layers - 1 - i;
            const float dz = (float(k) / float(layers - 1) - 0.5f) * img.thickness;
            const glm::mat4 m = glm::translate(world, glm::vec3(0.f, 0.f, dz));
            const bool face = k == 0 || k == layers - 1;
            drawImage(img, n, makeAffine(m, view, height), face ? nullptr : &img.sideTint);
        }
    }

    void drawEdge(const Image& img, const Node& n, const glm::mat4& world, float view) {
        const glm::vec2 size = n.rectSize();
        if (!(size.x > 0)) return;
        const float cx = n.rectMin().x + size.x * 0.5f;
        glm::mat4 m = glm::translate(world, glm::vec3(cx, 0.f, 0.f));
        m = glm::rotate(m, glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
        m = glm::scale(m, glm::vec3(img.thickness / size.x, 1.f, 1.f));
        m = glm::translate(m, glm::vec3(-cx, 0.f, 0.f));
        drawImage(img, n, makeAffine(m, view, height), &img.sideTint);
    }

    // `shown`: the picture to draw instead of the image's own (a clip's frame being prepared).
    void drawImage(const Image& img, const Node& n, const Affine& a, const Color* tint = nullptr,
                   const Picture* shown = nullptr) {
        Color col = img.color;
        if (tint) col = {col.r * tint->r, col.g * tint->g, col.b * tint->b, col.a * tint->a};
        SDL_Color c = toSdl(col);
        const Picture* pic = shown ? shown : img.shownSprite();
        if (c.a == 0 && !pic) return;
        glm::vec2 size = n.rectSize() * img.pictureScale;
        glm::vec2 mn = n.rectMin() + n.rectSize() * 0.5f - size * 0.5f + img.pictureOffset;
        if (!(size.x > 0 && size.y > 0)) return;
        if (pic && img.preserveAspect && pic->width > 0 && pic->height > 0) {
            // Shrink one side to the picture's proportions, keeping the pivot where it was.
            float want = pic->width / pic->height;
            if (size.x / size.y > want) {
                float w = size.y * want;
                mn.x += (size.x - w) * n.pivot.x;
                size.x = w;
            } else {
                float h = size.x / want;
                mn.y += (size.y - h) * n.pivot.y;
                size.y = h;
            }
        }
        Frame f = frameOf(a, mn, size);
        if (f.w <= 0 || f.h <= 0 || aheadOnly(pic, f, c, &img)) return;
        glm::vec2 unit[kMaxFillPoints];
        int count = fillPolygon(img.fillMethod, img.fillAmount, img.fillFromEnd, unit);
        if (count == 0) return;

        if (!pic) {
            setDrawBlend(c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            if (a.axisAligned && count == 4) {
                // A plain upright rectangle: filled directly, far cheaper in software.
                SDL_FPoint p0 = f.at(unit[0].x, unit[0].y), p2 = f.at(unit[2].x, unit[2].y);
                SDL_FRect r{std::min(p0.x, p2.x), std::min(p0.y, p2.y), std::abs(p2.x - p0.x),
                            std::abs(p2.y - p0.y)};
                if (dry) {
                    mixValue(c);
                    mixValue(r);
                    return;
                }
                SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
                SDL_RenderFillRectF(sdl, &r);
                return;
            }
            fan(nullptr, f, unit, count, c);
            return;
        }
        const RasterCache::Raster* r = raster(pic, f.w, f.h, &img);
        if (!r) return;
        setTextureBlend(r->tex, r->opaque, c);
        fan(r->tex, f, unit, count, c);
    }

    void drawSprite(const SpriteRenderer& sr, const Affine& a, const Picture* shown = nullptr) {
        const Picture* pic = shown ? shown : sr.sprite;
        SDL_Color c = toSdl(sr.color);
        if (!pic || !(sr.size.x > 0 && sr.size.y > 0)) return;
        Frame f = frameOf(a, -sr.size * 0.5f, sr.size);
        if (f.w <= 0 || f.h <= 0 || aheadOnly(pic, f, c, &sr)) return;
        const RasterCache::Raster* r = raster(pic, f.w, f.h, &sr);
        if (!r) return;
        setTextureBlend(r->tex, r->opaque, c);
        addQuad(f, c);
        flush(r->tex);
    }

    void drawParticles(const ParticleEmitter& pe, const Affine& a) {
        const auto& ps = pe.particles();
        // An emitter that is not playing yet is prepared all the same: its first particles
        // then find their picture.
        if (ps.empty() && !(use == RasterCache::Use::Prepare && pe.sprite)) return;
        SDL_Texture* tex = nullptr;
        if (pe.sprite) {
            // One raster for all sizes, at the largest a particle reaches.
            float biggest = std::max(pe.startSize, pe.endSize);
            float aspect = pe.sprite->width > 0 && pe.sprite->height > 0
                               ? pe.sprite->height / pe.sprite->width
                               : 1.f;
            int w = roundPixels(a.pxPerUnitX * biggest);
            const RasterCache::Raster* r =
                raster(pe.sprite, w, roundPixels(double(w) * aspect), &pe);
            if (!r) return;
            tex = r->tex;
        } else {
            tex = softDot();
        }
        if (!tex) return;
        blendTexture(tex, SDL_BLENDMODE_BLEND);
        for (const auto& p : ps) {
            float t = p.life > 0 ? std::clamp(p.age / p.life, 0.f, 1.f) : 1.f;
            SDL_Color c = toSdl(lerp(pe.startColor, pe.endColor, t));
            float s = pe.startSize + (pe.endSize - pe.startSize) * t;
            if (c.a == 0 || !(s > 0)) continue;
            glm::vec2 size{s, s};
            if (pe.sprite && pe.sprite->width > 0 && pe.sprite->height > 0)
                size.y = s * pe.sprite->height / pe.sprite->width;
            Frame f;
            f.o = a.map(p.pos.x - size.x * 0.5f, p.pos.y - size.y * 0.5f);
            SDL_FPoint px = a.map(p.pos.x + size.x * 0.5f, p.pos.y - size.y * 0.5f);
            SDL_FPoint py = a.map(p.pos.x - size.x * 0.5f, p.pos.y + size.y * 0.5f);
            f.ex = {px.x - f.o.x, px.y - f.o.y};
            f.ey = {py.x - f.o.x, py.y - f.o.y};
            addQuad(f, c);
        }
        flush(tex);
    }

    void drawText(const Text& t, const Node& n, const Affine& a) {
        if (t.text.empty() || t.fontSize <= 0) return;
        SDL_Color c = toSdl(t.color);
        if (c.a == 0) return;
        glm::vec2 mn = n.rectMin(), size = n.rectSize();
        int px = std::clamp(roundPixels(double(t.fontSize) * a.pxPerUnitY), 1, 512);
        TextSlot* s = textFor(t, px);
        if (!s) return;
        // Texture pixels to local units at the size the texture was rendered for.
        float k = float(t.fontSize) / float(s->px);
        float qw = s->w * k, qh = s->h * k;
        float x = t.align == TextAlign::Left    ? mn.x
                  : t.align == TextAlign::Right ? mn.x + size.x - qw
                                                : mn.x + (size.x - qw) * 0.5f;
        float y = mn.y + (size.y - qh) * 0.5f;
        Frame f;
        if (a.axisAligned && s->px == px) {
            // Upright text at its own size: one texel per pixel, on the pixel grid.
            SDL_FPoint tl = a.map(x, y + qh);
            float x0 = std::round(tl.x), y0 = std::round(tl.y);
            f.o = {x0, y0 + float(s->h)};
            f.ex = {float(s->w), 0};
            f.ey = {0, -float(s->h)};
        } else {
            f = frameOf(a, {x, y}, {qw, qh});
        }
        if (offScreen(f)) return;
        if (s->h > maxTextRows()) {
            // Only some rows of a very tall text are kept: those on screen, rendered anew when
            // they are not the ones kept.
            auto [from, to] = rowsOnScreen(f, s->h);
            if (from < s->rowBegin || to > s->rowEnd) {
                renderText(*s, t, s->px, from - (maxTextRows() - (to - from)) / 2);
                if (!s->tex) return;
            }
        }
        if (s->rowBegin > 0 || s->rowEnd < s->h) {
            const float v0 = 1.f - float(s->rowEnd) / float(s->h);
            const float v1 = 1.f - float(s->rowBegin) / float(s->h);
            f.o = f.at(0, v0);
            f.ey = {f.ey.x * (v1 - v0), f.ey.y * (v1 - v0)};
        }
        addQuad(f, c);
        flush(s->tex);
    }

    // The rows of a picture `rows` high drawn over `f` that fall on the screen, top row 0.
    std::pair<int, int> rowsOnScreen(const Frame& f, int rows) const {
        const float det = f.ex.x * f.ey.y - f.ex.y * f.ey.x;
        if (!(std::abs(det) > 1e-6f)) return {0, rows};
        float vmin = 1, vmax = 0;
        for (SDL_FPoint p : {SDL_FPoint{0, 0}, SDL_FPoint{width, 0}, SDL_FPoint{0, height},
                             SDL_FPoint{width, height}}) {
            const float dx = p.x - f.o.x, dy = p.y - f.o.y;
            const float v = (f.ex.x * dy - f.ex.y * dx) / det;  // solves p = o + u ex + v ey
            vmin = std::min(vmin, v);
            vmax = std::max(vmax, v);
        }
        vmin = std::clamp(vmin, 0.f, 1.f);
        vmax = std::clamp(vmax, 0.f, 1.f);
        const int from = int(std::floor((1.f - vmax) * float(rows)));
        const int to = int(std::ceil((1.f - vmin) * float(rows)));
        return {std::clamp(from, 0, rows), std::clamp(to, 0, rows)};
    }

    // Pre-order over shown nodes; `view` turns world units into screen pixels (the root
    // canvas's world scale).
    // A held button or pad is drawn a little smaller about its centre, the moment the finger
    // lands; only the picture changes, the node's own scale is left to the game.
    static float pressScale(const Node& n) {
        const EventSystem& es = EventSystem::get();
        if (auto* b = dynamic_cast<const Button*>(es.heldClick()); b && b->node() == &n)
            return b->interactable ? b->pressedScale : 1.f;
        if (auto* t = dynamic_cast<const EventTrigger*>(es.heldTrigger()); t && t->node() == &n)
            return t->pressedScale;
        return 1.f;
    }

    // `force`: the node is walked even though it is hidden (a panel being prepared).
    void walk(Node& n, const glm::mat4& parentWorld, float view, bool inCanvas,
              bool force = false) {
        if (!n.activeSelf() && !force) return;
        glm::mat4 world = parentWorld * n.localMatrix();
        if (const float s = pressScale(n); s != 1.f) {
            const glm::vec2 c = n.rectMin() + n.rectSize() * 0.5f;
            world = glm::translate(world, glm::vec3(c, 0.f));
            world = glm::scale(world, glm::vec3(s, s, 1.f));
            world = glm::translate(world, glm::vec3(-c, 0.f));
        }
        const auto& comps = n.components();
        bool layersBelow = false;  // the root canvas: its children are the layers
        if (!inCanvas)
            if (auto* cv = n.getComponent<Canvas>()) {
                inCanvas = true;
                layersBelow = true;
                view = cv->pixelsPerWorldUnit();
            }
        Affine a{};
        bool haveAffine = false;
        for (auto& up : comps) {
            Component* c = up.get();
            if (!c->enabled()) continue;
            auto affine = [&]() -> const Affine& {
                if (!haveAffine) a = makeAffine(world, view, height);
                haveAffine = true;
                return a;
            };
            if (auto* img = dynamic_cast<Image*>(c); img && img->thickness > 0)
                drawSolid(*img, n, world, view);
            else if (img)
                drawImage(*img, n, affine());
            else if (auto* txt = dynamic_cast<Text*>(c)) {
                if (use == RasterCache::Use::Draw) drawText(*txt, n, affine());
            } else if (auto* clips = dynamic_cast<ClipAnimation*>(c);
                       clips && use == RasterCache::Use::Prepare)
                prepareClipFrames(*clips);
            else if (auto* sr = dynamic_cast<SpriteRenderer*>(c))
                drawSprite(*sr, affine());
            else if (auto* pe = dynamic_cast<ParticleEmitter*>(c))
                drawParticles(*pe, affine());
        }
        const bool reversed = world[2].z < 0 && n.getComponent<DepthOrder>();
        for (int i = 0, e = n.childCount(); i < e; ++i) {
            Node* child = n.child(reversed ? e - 1 - i : i);
            if (layersBelow) {
                if (!child->activeSelf()) continue;
                layer = child;
                if (use == RasterCache::Use::Draw) shownLayers.push_back(child);
            }
            walk(*child, world, view, inCanvas);
        }
        if (layersBelow) layer = nullptr;
    }

    // ---- preparing: pictures rasterised ahead of being drawn

    // The walk's starting point for a node anywhere in the tree: the matrix above it, the
    // screen scale of the root canvas over it and the layer it is in.
    struct Place {
        glm::mat4 above{1.f};
        float view = 1;
        bool inCanvas = false;
        const Node* layer = nullptr;
    };
    static Place placeOf(const Node& n) {
        Place p;
        if (n.parent()) p.above = n.parent()->worldMatrix();
        const Node* below = &n;
        for (const Node* a = &n; a; a = a->parent()) {
            if (auto* cv = a->getComponent<Canvas>()) {
                p.inCanvas = true;
                p.view = cv->pixelsPerWorldUnit();
                p.layer = below != a ? below : nullptr;
            }
            below = a;
        }
        return p;
    }

    void prepareSubtree(Node& n) {
        const Place p = placeOf(n);
        use = RasterCache::Use::Prepare;
        dry = true;
        layer = p.layer;
        walk(n, p.above, p.view, p.inCanvas, true);
        finishPreparing();
    }

    // Pictures shown in turn on one node (a clip's frames), at the size that node draws them.
    void prepareFrames(const Node& n, const std::vector<Picture*>& frames) {
        const Place p = placeOf(n);
        use = RasterCache::Use::Prepare;
        dry = true;
        layer = p.layer;
        framesOn(n, p, frames);
        finishPreparing();
    }

    void framesOn(const Node& n, const Place& p, const std::vector<Picture*>& frames) {
        const Affine a = makeAffine(p.above * n.localMatrix(), p.view, height);
        for (Picture* pic : frames) {
            if (!pic) continue;
            if (auto* img = n.getComponent<Image>())
                drawImage(*img, n, a, nullptr, pic);
            else if (auto* sr = n.getComponent<SpriteRenderer>())
                drawSprite(*sr, a, pic);
        }
    }

    // Inside a prepared subtree: every sprite key of every clip, on the node it goes to.
    void prepareClipFrames(ClipAnimation& clips) {
        for (const auto& [target, frames] : clips.spriteFrames())
            if (target) framesOn(*target, placeOf(*target), frames);
    }

    void finishPreparing() {
        use = RasterCache::Use::Draw;
        dry = false;
        layer = nullptr;
        verts.clear();
        indices.clear();
    }
};

std::unordered_map<const Renderer*, std::unique_ptr<DrawState>>& states() {
    static std::unordered_map<const Renderer*, std::unique_ptr<DrawState>> s;
    return s;
}

// The renderer that drew last: the one that prepares pictures.
Renderer*& activeRenderer() {
    static Renderer* r = nullptr;
    return r;
}

DrawState& stateOf(const Renderer* r) {
    auto& p = states()[r];
    if (!p) p = std::make_unique<DrawState>();
    return *p;
}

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
    waitForPictures_ = false;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError());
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
    DrawState& st = stateOf(this);
    st.sdl = renderer_;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
        st.maxTexture = std::min(4096, std::min(info.max_texture_width, info.max_texture_height));
    int ow = width, oh = height;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    resized(ow, oh);
    return true;
}

bool Renderer::openHeadless(int width, int height) {
    close();
    waitForPictures_ = true;
    if (width <= 0 || height <= 0) return false;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return false;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::error(std::string("cannot create a software renderer: ") + SDL_GetError());
        close();
        return false;
    }
    stateOf(this).sdl = renderer_;
    w_ = width;
    h_ = height;
    return true;
}

void Renderer::close() {
    states().erase(this);  // textures go before their renderer
    if (activeRenderer() == this) activeRenderer() = nullptr;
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

Renderer::~Renderer() { close(); }

void Renderer::resized(int w, int h) {
    if (!renderer_ || w <= 0 || h <= 0) return;
    if (window_) {
        int ow = w, oh = h;
        if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0 && ow > 0 && oh > 0) w = ow, h = oh;
        DrawState& st = stateOf(this);
        if (st.frameTarget) SDL_DestroyTexture(st.frameTarget);
        st.frameTarget =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        w_ = w;
        h_ = h;
        return;
    }
    if (w == w_ && h == h_) return;
    openHeadless(w, h);  // a new surface needs a new software renderer and new textures
}

bool Renderer::draw(Node* stage) {
    if (!renderer_) return false;
    DrawState& st = stateOf(this);
    st.sdl = renderer_;
    if (st.generation != resourceGeneration()) {
        // Pictures were dropped; their addresses may now belong to new ones.
        SDL_Texture* keep = st.frameTarget;
        st.frameTarget = nullptr;
        st.dropTextures();
        st.frameTarget = keep;
        st.generation = resourceGeneration();
    }
    ++st.frame;
    st.width = float(w_);
    st.height = float(h_);
    activeRenderer() = this;
    st.pictures.setRenderer(renderer_);
    st.pictures.setScreen(w_, h_, st.maxTexture);
    st.pictures.setWaiting(waitForPictures_);
    st.shownLayers.clear();
    auto uploads = [&st] { return st.uploads + std::uint64_t(st.pictures.stats().rasters); };
    const std::uint64_t uploadsBefore = uploads();
    st.pictures.beginFrame(st.frame);
    // The look of the frame, in a pass that draws nothing: it also asks for every picture the
    // frame needs, which a waiting renderer then waits for.
    if ((skipUnchanged_ || waitForPictures_) && stage && w_ > 0 && h_ > 0) {
        Canvas::fitAll(*stage, {float(w_), float(h_)});
        glm::mat4 above = stage->parent() ? stage->parent()->worldMatrix() : glm::mat4(1.f);
        st.dry = true;
        st.look = 1469598103934665603ull;
        st.mixValue(w_);
        st.mixValue(h_);
        st.mixValue(st.generation);
        st.walk(*stage, above, 1.f, false);
        st.dry = false;
        st.verts.clear();
        st.indices.clear();
        if (waitForPictures_) st.pictures.finish();
        const std::uint64_t look = st.look | 1;  // never 0, which means "unknown"
        if (skipUnchanged_) {
            if (look == lastLook_ && uploads() == uploadsBefore) return false;
            lastLook_ = uploads() == uploadsBefore ? look : 0;
        }
    }
    if (window_ && st.frameTarget) SDL_SetRenderTarget(renderer_, st.frameTarget);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    st.drawBlend = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    if (stage && w_ > 0 && h_ > 0) {
        Canvas::fitAll(*stage, {float(w_), float(h_)});
        glm::mat4 above = stage->parent() ? stage->parent()->worldMatrix() : glm::mat4(1.f);
        st.walk(*stage, above, 1.f, false);
    }
    st.sweep();
    if (window_) {
        if (st.frameTarget) {
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, st.frameTarget, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
    return true;
}

void Renderer::finishPictures() {
    if (renderer_) stateOf(this).pictures.finish();
}

Renderer::PictureStats Renderer::pictureStats() const {
    auto it = states().find(this);
    return it == states().end() ? PictureStats{} : it->second->pictures.stats();
}

void Renderer::prepare(Node& subtree) {
    Renderer* r = activeRenderer();
    if (!r || !r->renderer_) return;
    stateOf(r).prepareSubtree(subtree);
}

void Renderer::prepareFrames(const Node& node, const std::vector<Picture*>& frames) {
    Renderer* r = activeRenderer();
    if (!r || !r->renderer_ || frames.empty()) return;
    stateOf(r).prepareFrames(node, frames);
}

bool Renderer::savePng(const std::string& file) {
    if (!renderer_) return false;
    if (surface_) {
        SDL_RenderFlush(renderer_);
        return writePng(surface_, file);
    }
    DrawState& st = stateOf(this);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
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
