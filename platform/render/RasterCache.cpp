// The picture cache: sizes, jobs for the workers, uploads, and the budget. Also a renderer's own
// textures besides pictures (the soft dot that particles without a picture use), and its
// housekeeping at the end of a frame.
#include "platform/render/RasterCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/assets/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/DrawState.h"
#include "platform/render/RasterWorkers.h"
#include "platform/render/SoftRaster.h"

namespace pb {

namespace {

// Screens of pixels the cache may hold: a game's chooser and play panel with their clips, the
// main menu and a panel being opened, so that going back and forth rasterises nothing again.
constexpr double kBudgetScreens = 3.5;
constexpr std::size_t kMinBudget = 16u << 20;
constexpr std::size_t kMaxBudget = 256u << 20;
// Without a screen size: the largest raster.
constexpr double kMaxRasterPixels = 4.0 * 1024 * 1024;
constexpr long kForgetItemsAfter = 600;  // frames

std::size_t pixelBytes(int w, int h) { return std::size_t(w) * std::size_t(h) * 4; }

// How far apart two raster sizes are: larger ones (shrinking costs only sharpness) before much
// smaller ones.
double sizeCost(int w, int h, int rw, int rh) {
    double kx = double(rw) / w, ky = double(rh) / h;
    return std::abs(std::log(kx)) + std::abs(std::log(ky)) + (kx < 1 || ky < 1);
}

bool near(int w, int h, int rw, int rh) {
    double kx = double(rw) / w, ky = double(rh) / h;
    return kx >= 0.5 && kx <= 4 && ky >= 0.5 && ky <= 4;
}

}  // namespace

RasterCache::RasterCache(int threads) : threads_(threads) {}

RasterCache::~RasterCache() { clear(); }

RasterWorkers& RasterCache::workers() {
    if (!workers_) {
        workers_ = std::make_unique<RasterWorkers>(threads_ < 0 ? RasterWorkers::defaultThreads()
                                                                : threads_);
        stats_.workers = workers_->threads();
    }
    return *workers_;
}

void RasterCache::setRenderer(SDL_Renderer* sdl) {
    if (sdl == sdl_) return;
    clear();
    sdl_ = sdl;
}

void RasterCache::setScreen(int width, int height, int maxTexture, float contentAspect) {
    screenW_ = std::max(width, 0);
    screenH_ = std::max(height, 0);
    maxTexture_ = std::max(maxTexture, 1);
    // A taller phone shows the same panels, fitted to its width, with longer backgrounds: it
    // needs hardly more pictures.
    double w = screenW_, h = screenH_;
    if (contentAspect > 0 && w > 0 && h > 0) {
        if (w / h > contentAspect)
            w = h * contentAspect;
        else
            h = w / contentAspect;
    }
    const double screen = w * h * 4;
    budget_ = fixedBudget_
                  ? fixedBudget_
                  : std::clamp(std::size_t(screen * kBudgetScreens), kMinBudget, kMaxBudget);
    stats_.budgetBytes = budget_;
}

void RasterCache::dropTexture(Raster& r) {
    if (r.tex) {
        SDL_DestroyTexture(r.tex);
        bytes_ -= r.bytes;
    }
    r.tex = nullptr;
}

void RasterCache::clear() {
    if (workers_) {
        // Jobs still running finish on their own and are thrown away.
        workers_->cancelQueued();
    }
    for (auto& [pic, e] : entries_)
        for (auto& r : e.rasters) dropTexture(r);
    entries_.clear();
    items_.clear();
    layerUse_.clear();
    bytes_ = 0;
    stats_.bytes = 0;
    ++generation_;
}

RasterCache::Entry& RasterCache::entryFor(const Picture* pic) {
    Entry& e = entries_[pic];
    if (!e.svg && !e.readFailed) {
        std::ifstream in(pic->file, std::ios::binary);
        std::ostringstream ss;
        if (in) ss << in.rdbuf();
        auto text = std::make_shared<std::string>(ss.str());
        if (text->empty()) {
            e.readFailed = true;
            Log::warning("cannot read picture " + pic->file);
        } else {
            e.svg = std::move(text);
        }
    }
    return e;
}

void RasterCache::rasterSize(const Picture* pic, int& w, int& h) const {
    const float k = pic ? pic->rasterScale : 1.f;
    if (k < 1.f) {
        w = int(std::ceil(double(w) * k));
        h = int(std::ceil(double(h) * k));
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    // Never more pixels than the screen has, nor a side longer than its longer side.
    const double most =
        screenW_ > 0 && screenH_ > 0 ? double(screenW_) * screenH_ : kMaxRasterPixels;
    if (double(w) * h > most) {
        const double s = std::sqrt(most / (double(w) * h));
        w = std::max(1, int(w * s));
        h = std::max(1, int(h * s));
    }
    const int side =
        std::min(maxTexture_, screenW_ > 0 ? std::max(screenW_, screenH_) : maxTexture_);
    w = std::min(w, side);
    h = std::min(h, side);
}

void RasterCache::submit(const Picture* pic, Entry& e, int w, int h, const void* layer,
                         bool urgent) {
    Raster r;
    r.w = w;
    r.h = h;
    r.lastUse = frame_;
    r.layer = layer;
    if (e.readFailed) {
        e.rasters.push_back(r);  // failed: never asked again
        return;
    }
    r.pending = true;
    r.bytes = pixelBytes(w, h);
    bytes_ += r.bytes;  // held for it from now on, so that the budget sees what is coming
    e.rasters.push_back(r);
    RasterJob job;
    job.key = pic;
    job.generation = generation_;
    job.svg = e.svg;
    job.w = w;
    job.h = h;
    job.naturalW = pic->width;
    job.naturalH = pic->height;
    job.declaredSize = pic->declaredSize;
    workers().submit(std::move(job), urgent);
}

void RasterCache::upload(std::size_t maxBytes) {
    if (!workers_) return;
    for (RasterResult& res : workers_->take(maxBytes)) {
        const auto* pic = static_cast<const Picture*>(res.key);
        Raster* slot = nullptr;
        auto it = res.generation == generation_ ? entries_.find(pic) : entries_.end();
        if (it != entries_.end())
            for (auto& r : it->second.rasters)
                if (r.pending && r.w == res.w && r.h == res.h) slot = &r;
        if (!slot) {
            RasterWorkers::freeSurface(res.surface);
            continue;
        }
        slot->pending = false;
        SDL_Texture* tex = res.surface && sdl_ ? draw::textureFrom(sdl_, res.surface) : nullptr;
        // A picture of one colour comes as one pixel (RasterWorkers.cpp): it holds only that.
        if (tex && res.surface && pixelBytes(res.surface->w, res.surface->h) < slot->bytes) {
            const std::size_t held = pixelBytes(res.surface->w, res.surface->h);
            bytes_ -= slot->bytes - held;
            slot->bytes = held;
        }
        RasterWorkers::freeSurface(res.surface);
        if (!tex) {
            bytes_ -= slot->bytes;
            slot->bytes = 0;
            ++stats_.failed;
            if (!it->second.warned) Log::warning("cannot rasterise picture " + pic->file);
            it->second.warned = true;
            continue;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        slot->tex = tex;
        slot->opaque = res.opaque;
        slot->content = res.content;
        ++stats_.rasters;
    }
    stats_.bytes = bytes_;
    stats_.peakBytes = std::max(stats_.peakBytes, bytes_);
}

void RasterCache::beginFrame(long frame) {
    frame_ = frame;
    // Not waiting, about a screen of pixels a frame: uploads are copies, but a panel's worth at
    // once would still be a long frame.
    upload(waiting_ ? 0 : std::max<std::size_t>(pixelBytes(screenW_, screenH_), 1));
}

void RasterCache::finish() {
    if (!workers_) return;
    workers_->waitIdle();
    upload(0);
}

const RasterCache::Raster* RasterCache::get(const Picture* pic, int w, int h, const void* item,
                                            const void* layer, Use use) {
    rasterSize(pic, w, h);
    // Sizes move on once a frame, however many passes look at it.
    bool stable = true;
    if (use == Use::Draw) {
        ItemSizes& is = items_[item];
        if (is.frame != frame_) {
            is.prevW = is.w;
            is.prevH = is.h;
            is.w = w;
            is.h = h;
            is.frame = frame_;
        } else if (is.w != w || is.h != h) {
            is.w = w;  // drawn at two sizes in one frame (a thick picture's edge)
            is.h = h;
        }
        is.lastUse = frame_;
        // Seen for the first time, it has not been changing.
        stable = is.prevW < 0 || (is.prevW == w && is.prevH == h);
    }
    layerUse_[layer] = frame_;

    Entry& e = entryFor(pic);
    // Places in e.rasters, which a new job's raster may move.
    constexpr std::size_t kNone = ~std::size_t(0);
    std::size_t exact = kNone, best = kNone, anyReady = kNone;  // best: a ready neighbour
    bool nearPending = false;
    double bestCost = 0, anyCost = 0;
    for (std::size_t i = 0; i < e.rasters.size(); ++i) {
        const Raster& r = e.rasters[i];
        if (r.w == w && r.h == h) {
            exact = i;
            continue;
        }
        if (r.pending) {
            nearPending = nearPending || near(w, h, r.w, r.h);
            continue;
        }
        if (!r.tex) continue;
        const double cost = sizeCost(w, h, r.w, r.h);
        if (anyReady == kNone || cost < anyCost) anyReady = i, anyCost = cost;
        if (near(w, h, r.w, r.h) && (best == kNone || cost < bestCost)) best = i, bestCost = cost;
    }
    auto touch = [&](std::size_t i) -> const Raster* {
        if (i == kNone) return nullptr;
        Raster& r = e.rasters[i];
        r.lastUse = frame_;
        r.layer = layer;
        return &r;
    };
    if (exact != kNone && !e.rasters[exact].pending)
        return e.rasters[exact].tex ? touch(exact) : nullptr;
    if (use == Use::Prepare) {
        if (exact == kNone) {
            submit(pic, e, w, h, layer, false);
            // A panel prepared while another shows: room is made now, not once it is here.
            if (bytes_ > budget_) evict(lastShown_);
        }
        return nullptr;
    }
    // Changing size: a neighbour stands in (or will, once the one on its way is here).
    if (!stable && (best != kNone || nearPending)) return touch(best);
    if (exact == kNone) {
        submit(pic, e, w, h, layer, true);
        if (!e.rasters.back().pending) return nullptr;  // the file could not be read
        if (workers().threads() == 0) {
            // No threads (a browser build without them): it was made right here; draw it now.
            upload(0);
            const Raster& made = e.rasters.back();
            return made.tex ? touch(e.rasters.size() - 1) : nullptr;
        }
    }
    return touch(anyReady);
}

void RasterCache::endFrame(const std::vector<const void*>& shown) {
    if (frame_ % 120 == 0)
        for (auto it = items_.begin(); it != items_.end();)
            it = frame_ - it->second.lastUse > kForgetItemsAfter ? items_.erase(it) : ++it;
    lastShown_ = shown;
    stats_.bytes = bytes_;
    stats_.peakBytes = std::max(stats_.peakBytes, bytes_);
    if (bytes_ > budget_) evict(shown);
}

void RasterCache::evict(const std::vector<const void*>& shown) {
    struct Victim {
        bool hiddenLayer;
        long layerUse;
        long lastUse;
        const Picture* pic;
        const void* layer;
        int w, h;
    };
    std::vector<Victim> victims;
    for (auto& [pic, e] : entries_)
        for (auto& r : e.rasters) {
            if (!r.tex || r.pending || r.lastUse >= frame_) continue;
            // What is drawn outside any layer counts as shown.
            const bool hidden =
                r.layer && std::find(shown.begin(), shown.end(), r.layer) == shown.end();
            auto lu = layerUse_.find(r.layer);
            victims.push_back({hidden, lu == layerUse_.end() ? 0 : lu->second, r.lastUse, pic,
                               r.layer, r.w, r.h});
        }
    // Hidden layers first, the one seen longest ago first; then whatever was drawn longest ago.
    std::sort(victims.begin(), victims.end(), [](const Victim& a, const Victim& b) {
        if (a.hiddenLayer != b.hiddenLayer) return a.hiddenLayer;
        if (a.hiddenLayer && a.layerUse != b.layerUse) return a.layerUse < b.layerUse;
        if (a.hiddenLayer && a.layer != b.layer) return a.layer < b.layer;
        return a.lastUse < b.lastUse;
    });
    const std::size_t target = budget_ / 8 * 7;
    const void* layerInProgress = nullptr;
    bool inHidden = false;
    for (const Victim& v : victims) {
        // A hidden layer goes as a whole once begun.
        const bool sameLayer = inHidden && v.hiddenLayer && v.layer == layerInProgress;
        if (bytes_ <= target && !sameLayer) break;
        inHidden = v.hiddenLayer;
        layerInProgress = v.layer;
        auto& rs = entries_[v.pic].rasters;
        auto it = std::find_if(rs.begin(), rs.end(), [&](const Raster& r) {
            return r.w == v.w && r.h == v.h && r.tex && !r.pending;
        });
        if (it == rs.end()) continue;
        dropTexture(*it);
        rs.erase(it);
        ++stats_.evicted;
    }
    stats_.bytes = bytes_;
}

namespace draw {

void DrawState::dropTextures() {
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

SDL_Texture* DrawState::upload(SDL_Surface* surf) {
    SDL_Surface* argb = surf->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surf
                            : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    SDL_Texture* tex = textureFrom(sdl, argb);
    ++uploads;
    if (argb != surf) SDL_FreeSurface(argb);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    return tex;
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
    dot = upload(s);
    SDL_FreeSurface(s);
    return dot;
}

// ---- housekeeping at the end of a frame: texts no longer drawn go, pictures keep to the budget

void DrawState::sweep() {
    // Counted in the program's frames, not in drawn ones: a headless run that draws now and then
    // forgets old texts as the window would.
    const long now = Engine::get().frameCount();
    if (now < lastTextSweep) lastTextSweep = now;  // the engine started over
    if (now - lastTextSweep >= 120) {
        lastTextSweep = now;
        for (auto it = texts.begin(); it != texts.end();) {
            if (now - it->second.lastUse > kForgetAfterFrames) {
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

}  // namespace draw
}  // namespace pb
