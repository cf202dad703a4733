// Geometry and batching: quads and fans through SDL_RenderGeometry with their corners taken through
// the node's world matrix, so that rotation about any axis, tint, alpha and fills share one path
// on the GPU and in software (only plain upright colour rectangles are filled directly, which
// software does five times faster). Upright quads are snapped to whole pixels and listed from
// the top-left corner clockwise, which lets the software renderer blit them texel for pixel.
// Headless, a batch that SDL would rasterise through its slow general path goes to SoftRaster.
// Also each drawn component: images (flat or with thickness), sprites, particles, texts.
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/core/Node.h"
#include "platform/render/DrawFill.h"
#include "platform/render/DrawState.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pb::draw {

constexpr double kPixelBound = double(1 << 24);

int roundPixels(double v) {
    if (!(v == v)) return 0;
    return int(std::lround(std::clamp(v, -kPixelBound, kPixelBound)));
}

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

void DrawState::blendTexture(SDL_Texture* tex, SDL_BlendMode m) {
    if (dry) {
        mixValue(tex);
        mixValue(m);
        return;
    }
    SDL_SetTextureBlendMode(tex, m);
}

void DrawState::setDrawBlend(SDL_BlendMode m) {
    if (dry) {
        mixValue(m);
        return;
    }
    if (m != drawBlend) SDL_SetRenderDrawBlendMode(sdl, m);
    drawBlend = m;
}

namespace {
bool upright(const Frame& f) { return f.ex.y == 0.f && f.ey.x == 0.f; }
}  // namespace

void DrawState::fan(SDL_Texture* tex, const Frame& f, const glm::vec2* unit, int count,
                    SDL_Color c) {
    if (holding.on) {
        // A solid's hidden layers, one call while the picture and the colour stay the same.
        const SDL_Color& h = holding.color;
        if (!verts.empty() &&
            (tex != holding.tex || c.r != h.r || c.g != h.g || c.b != h.b || c.a != h.a))
            flushHeld();
        holding.tex = tex;
        holding.color = c;
        holding.content = batchContent;
    }
    batchUpright = batchUpright && upright(f);
    const int base = int(verts.size());
    for (int i = 0; i < count; ++i)
        verts.push_back({f.at(unit[i].x, unit[i].y), c, {unit[i].x, 1.f - unit[i].y}});
    for (int i = 1; i + 1 < count; ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
    if (!holding.on) flush(tex);
}

void DrawState::flushHeld() {
    const SDL_Rect content = batchContent;
    batchContent = holding.content;
    flush(holding.tex);
    batchContent = content;
}

void DrawState::addQuad(const Frame& f, SDL_Color c) {
    batchUpright = batchUpright && upright(f);
    int base = int(verts.size());
    verts.push_back({f.at(0, 1), c, {0, 0}});
    verts.push_back({f.at(1, 1), c, {1, 0}});
    verts.push_back({f.at(1, 0), c, {1, 1}});
    verts.push_back({f.at(0, 0), c, {0, 1}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void DrawState::flush(SDL_Texture* tex) {
    if (dry && !verts.empty()) {
        mixValue(tex);
        mix(verts.data(), verts.size() * sizeof(SDL_Vertex));
        mix(indices.data(), indices.size() * sizeof(int));
    } else if (!verts.empty() && !drawSoft(tex) && cover.mode != draw::Cover::Mode::Mark) {
        SDL_RenderGeometry(sdl, tex, verts.data(), int(verts.size()), indices.data(),
                           int(indices.size()));
    }
    verts.clear();
    indices.clear();
    batchUpright = true;
}

bool DrawState::drawSoft(SDL_Texture* tex) {
    if (!soft) return false;
    SDL_BlendMode mode = drawBlend;
    if (tex && SDL_GetTextureBlendMode(tex, &mode) != 0) return false;
    // SDL's own fast paths stay with it: an upright opaque picture copied texel for pixel, an
    // upright opaque rectangle filled.
    bool scaled = false;
    if (batchUpright && tex) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const SDL_Vertex& a = verts[0];
        const SDL_Vertex& b = verts[2 % verts.size()];
        const float du = std::abs(b.tex_coord.x - a.tex_coord.x) * float(tw);
        const float dv = std::abs(b.tex_coord.y - a.tex_coord.y) * float(th);
        scaled = std::abs(std::abs(b.position.x - a.position.x) - du) > 0.5f ||
                 std::abs(std::abs(b.position.y - a.position.y) - dv) > 0.5f;
        const SDL_Color c = a.color;
        const bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
        if (verts.size() == 4 && plain && !scaled && mode == SDL_BLENDMODE_NONE) return false;
    } else if (batchUpright) {
        if (mode != SDL_BLENDMODE_BLEND || verts[0].color.a == 255) return false;
    }
    SDL_RenderFlush(sdl);  // what SDL has queued lies below
    return softTriangles(soft, tex, verts.data(), indices.data(), int(indices.size()), mode,
                         batchUpright && scaled, &cover,
                         batchContent.w >= 0 ? &batchContent : nullptr);
}

namespace {
// The screen rectangle that a frame's four corners span: x0, x1, y0, y1.
std::array<float, 4> screenBounds(const Frame& f) {
    SDL_FPoint p[4] = {f.at(0, 0), f.at(1, 0), f.at(1, 1), f.at(0, 1)};
    std::array<float, 4> b{p[0].x, p[0].x, p[0].y, p[0].y};
    for (auto& q : p) {
        b[0] = std::min(b[0], q.x);
        b[1] = std::max(b[1], q.x);
        b[2] = std::min(b[2], q.y);
        b[3] = std::max(b[3], q.y);
    }
    return b;
}
}  // namespace

bool DrawState::offScreen(const Frame& f) const {
    auto [x0, x1, y0, y1] = screenBounds(f);
    return x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height || !(x1 - x0 > 0.01f) ||
           !(y1 - y0 > 0.01f);
}

bool DrawState::nearScreen(const Frame& f) const {
    auto [x0, x1, y0, y1] = screenBounds(f);
    return x1 > -width && y1 > -height && x0 < 2 * width && y0 < 2 * height;
}

std::pair<int, int> DrawState::rowsOnScreen(const Frame& f, int rows) const {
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

bool DrawState::aheadOnly(const Picture* pic, const Frame& f, SDL_Color c, const void* item) {
    const bool preparing = use == RasterCache::Use::Prepare;
    if (!preparing && c.a != 0 && !offScreen(f)) return false;
    if (pic && (preparing || nearScreen(f)))
        pictures.get(pic, f.w, f.h, item, layer, RasterCache::Use::Prepare);
    return true;
}

void DrawState::setTextureBlend(SDL_Texture* tex, bool opaque, SDL_Color c) {
    blendTexture(tex, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}
// ---- components

void DrawState::beginCover() {
    const std::size_t size = std::size_t(soft.pitch) * std::size_t(soft.h);
    if (coverBytes.size() != size || cover.mark == 255) {
        coverBytes.assign(size, 0);
        cover.mark = 0;
    }
    // A new mark for each solid: what earlier ones marked is not this one's.
    ++cover.mark;
    cover.bytes = coverBytes.data();
    cover.pitch = soft.pitch;
}

// A picture with thickness: its copies along its own z, far to near, the faces in the
// picture's own colour and the inner layers darkened; half way through, an edge strip (the
// picture squeezed to the thickness and turned a quarter about y), which is what shows when
// the model is seen edge-on. Seen face-on (its z axis spans less than half a pixel on
// screen) every copy lands on the near face's pixels, so an opaque-tinted model draws that
// face alone: the copies would only darken its anti-aliased rim.
void DrawState::drawSolid(const Image& img, const Node& n, const glm::mat4& world, float view) {
    const int layers = std::max(img.layers, 2);
    const bool frontFacesViewer = world[2].z >= 0;
    const float zSpan = img.thickness * view * std::hypot(world[2].x, world[2].y);
    if (zSpan < 0.5f && img.color.a >= 1.f) {
        const float dz = (frontFacesViewer ? 0.5f : -0.5f) * img.thickness;
        drawImage(img, n, makeAffine(glm::translate(world, glm::vec3(0.f, 0.f, dz)), view, height));
        return;
    }
    auto layer = [&](int k) {
        const float dz = (float(k) / float(layers - 1) - 0.5f) * img.thickness;
        return makeAffine(glm::translate(world, glm::vec3(0.f, 0.f, dz)), view, height);
    };
    const int front = frontFacesViewer ? layers - 1 : 0;  // drawn last
    // Headless, the layers and the edge are not drawn where the front face will be opaque: they
    // could not be seen there, and the pixels come out the same.
    using Mode = draw::Cover::Mode;
    const bool hide =
        soft && !dry && use == RasterCache::Use::Draw && img.shownSprite() && img.color.a >= 1.f;
    if (hide) {
        beginCover();
        cover.mode = Mode::Mark;
        drawImage(img, n, layer(front));
        cover.mode = Mode::Skip;
    }
    for (int i = 0; i < layers; ++i) {
        if (i == layers / 2) drawEdge(img, n, world, view);
        const int k = frontFacesViewer ? i : layers - 1 - i;
        if (k == front) {
            if (holding.on) flushHeld();
            holding.on = false;
            cover.mode = Mode::Off;
        }
        const bool face = k == 0 || k == layers - 1;
        drawImage(img, n, layer(k), face ? nullptr : &img.sideTint);
        // Under the front face the layers are mostly not drawn: few calls, not one a layer.
        holding.on = hide && k != front;
    }
    cover.mode = Mode::Off;
}

void DrawState::drawEdge(const Image& img, const Node& n, const glm::mat4& world, float view) {
    const glm::vec2 size = n.rectSize();
    if (!(size.x > 0)) return;
    const float cx = n.rectMin().x + size.x * 0.5f;
    glm::mat4 m = glm::translate(world, glm::vec3(cx, 0.f, 0.f));
    m = glm::rotate(m, glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
    m = glm::scale(m, glm::vec3(img.thickness / size.x, 1.f, 1.f));
    m = glm::translate(m, glm::vec3(-cx, 0.f, 0.f));
    drawImage(img, n, makeAffine(m, view, height), &img.sideTint);
}

void DrawState::drawImage(const Image& img, const Node& n, const Affine& a, const Color* tint,
                          const Picture* shown) {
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
        if (a.axisAligned && count == 4 && (c.a == 255 || !soft)) {
            // A plain upright rectangle: filled directly, far cheaper in software. A translucent
            // one is blended faster by the headless path.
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
    batchContent = r->content;
    fan(r->tex, f, unit, count, c);
    batchContent = {0, 0, -1, -1};
}

void DrawState::drawSprite(const SpriteRenderer& sr, const Affine& a, const Picture* shown) {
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

void DrawState::drawParticles(const ParticleEmitter& pe, const Affine& a) {
    const auto& ps = pe.particles();
    // An emitter that is not playing yet is prepared all the same: its first particles then
    // find their picture.
    if (ps.empty() && !(use == RasterCache::Use::Prepare && pe.sprite)) return;
    SDL_Texture* tex = nullptr;
    if (pe.sprite) {
        // One raster for all sizes, at the largest a particle reaches.
        float biggest = std::max(pe.startSize, pe.endSize);
        float aspect = pe.sprite->width > 0 && pe.sprite->height > 0
                           ? pe.sprite->height / pe.sprite->width
                           : 1.f;
        int w = roundPixels(a.pxPerUnitX * biggest);
        const RasterCache::Raster* r = raster(pe.sprite, w, roundPixels(double(w) * aspect), &pe);
        if (!r) return;
        tex = r->tex;
        batchContent = r->content;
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
        if (soft) flush(tex);  // one colour to a call, as the headless path draws them
    }
    flush(tex);
    batchContent = {0, 0, -1, -1};
}

void DrawState::drawText(const Text& t, const Node& n, const Affine& a) {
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
        // Only some rows of a very tall text are kept: those on screen, rendered anew when they
        // are not the ones kept.
        auto [from, to] = rowsOnScreen(f, s->h);
        if (from < s->rowBegin || to > s->rowEnd) {
            renderText(*s, t, s->text, s->px, from - (maxTextRows() - (to - from)) / 2);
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
}  // namespace pb::draw
