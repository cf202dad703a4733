// The picture cache of a renderer: SVG pictures rasterised at the pixel size they are drawn at,
// one texture per size, reused for nearby sizes while a size keeps changing, dropped least
// recently used first over a budget. Also the soft dot that particles without a picture use.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/assets/Asset.h"
#include "platform/assets/Svg.h"
#include "platform/core/Log.h"
#include "platform/render/DrawState.h"

namespace pb::draw {

void DrawState::dropTextures() {
    for (auto& [pic, e] : pictures)
        for (auto& r : e.rasters)
            if (r.tex) SDL_DestroyTexture(r.tex);
    pictures.clear();
    for (auto& [t, s] : texts)
        if (s.tex) SDL_DestroyTexture(s.tex);
    texts.clear();
    items.clear();
    if (dot) SDL_DestroyTexture(dot);
    dot = nullptr;
    if (frameTarget) SDL_DestroyTexture(frameTarget);
    frameTarget = nullptr;
    bytes = 0;
    drawBlend = SDL_BLENDMODE_INVALID;
}
SDL_Texture* DrawState::upload(SDL_Surface* surf, bool* opaque) {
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

bool DrawState::surfaceOpaque(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

PictureEntry& DrawState::entryFor(const Picture* pic) {
    PictureEntry& e = pictures[pic];
    if (e.svg.empty() && !e.readFailed) {
        std::ifstream in(pic->file, std::ios::binary);
        std::ostringstream ss;
        if (in) ss << in.rdbuf();
        e.svg = ss.str();
        if (e.svg.empty()) {
            e.readFailed = true;
            Log::warning("cannot read picture " + pic->file);
        }
    }
    return e;
}

Raster DrawState::rasterise(const Picture* pic, PictureEntry& e, int w, int h) {
    Raster r;
    r.w = w;
    r.h = h;
    if (e.readFailed) return r;
    // Stretched to the drawn size, as an image fills its rectangle.
    std::string doc =
        svgStretched(e.svg, w, h, std::max(pic->width, 1e-3f), std::max(pic->height, 1e-3f));
    SDL_Surface* surf = nullptr;
    if (!doc.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), int(doc.size()));
        if (rw) {
            surf = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    }
    if (!surf) {
        if (!e.warned) Log::warning("cannot rasterise picture " + pic->file);
        e.warned = true;
        return r;
    }
    r.tex = upload(surf, &r.opaque);
    r.bytes = std::size_t(surf->w) * surf->h * 4;
    SDL_FreeSurface(surf);
    if (r.tex) bytes += r.bytes;
    return r;
}

Raster* DrawState::raster(const Picture* pic, int w, int h, const void* item) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (double(w) * h > kMaxRasterPixels) {
        double k = std::sqrt(kMaxRasterPixels / (double(w) * h));
        w = std::max(1, int(w * k));
        h = std::max(1, int(h * k));
    }
    w = std::min(w, maxTexture);
    h = std::min(h, maxTexture);
    ItemState& is = items[item];
    bool stable = is.w == w && is.h == h;
    is.w = w;
    is.h = h;
    is.lastUse = frame;

    PictureEntry& e = entryFor(pic);
    Raster* best = nullptr;
    double bestCost = 0;
    for (auto& r : e.rasters) {
        if (r.w == w && r.h == h) {
            r.lastUse = frame;
            return &r;
        }
        if (stable || !r.tex) continue;
        double kx = double(r.w) / w, ky = double(r.h) / h;
        // Larger ones (shrinking costs only sharpness) before much smaller ones.
        if (kx < 0.5 || kx > 4 || ky < 0.5 || ky > 4) continue;
        double cost = std::abs(std::log(kx)) + std::abs(std::log(ky)) + (kx < 1 || ky < 1);
        if (!best || cost < bestCost) best = &r, bestCost = cost;
    }
    if (best) {
        best->lastUse = frame;
        return best;
    }
    e.rasters.push_back(rasterise(pic, e, w, h));
    e.rasters.back().lastUse = frame;
    return &e.rasters.back();
}

SDL_Texture* DrawState::softDot() {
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
// ---- housekeeping at the end of a frame

void DrawState::sweep() {
    if (frame % 120 == 0) {
        for (auto it = items.begin(); it != items.end();)
            it = frame - it->second.lastUse > kForgetAfterFrames ? items.erase(it) : ++it;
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
    if (bytes <= kCacheBudgetBytes) return;
    // Over budget: drop the least recently used rasters not drawn in this frame.
    struct Victim {
        long lastUse;
        PictureEntry* entry;
        SDL_Texture* tex;
    };
    std::vector<Victim> victims;
    for (auto& [pic, e] : pictures)
        for (auto& r : e.rasters)
            if (r.tex && r.lastUse < frame) victims.push_back({r.lastUse, &e, r.tex});
    std::sort(victims.begin(), victims.end(),
              [](const Victim& a, const Victim& b) { return a.lastUse < b.lastUse; });
    for (auto& v : victims) {
        if (bytes <= kCacheBudgetBytes * 3 / 4) break;
        auto& rs = v.entry->rasters;
        auto it =
            std::find_if(rs.begin(), rs.end(), [&](const Raster& r) { return r.tex == v.tex; });
        if (it == rs.end()) continue;
        SDL_DestroyTexture(it->tex);
        bytes -= it->bytes;
        rs.erase(it);
    }
}
}  // namespace pb::draw
