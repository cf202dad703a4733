// The worker threads that rasterise pictures, and the rasterising itself.
#include "platform/render/RasterWorkers.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/assets/Svg.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace pb {

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false;
#else
constexpr bool kHaveThreads = true;
#endif

// Rasters are megabytes each and come and go with the cache. glibc would otherwise raise its
// mmap threshold after the first one is freed and keep later ones in per-thread arenas, which
// the process never gives back: the peak memory would be that of every raster ever made.
void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        return true;
    }();
    (void)once;
#endif
}

bool opaqueSurface(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

// The smallest rectangle holding every texel that is not clear.
SDL_Rect contentOf(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) return {0, 0, s->w, s->h};
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        int first = 0;
        while (first < s->w && (row[first] >> 24) == 0) ++first;
        if (first == s->w) continue;
        int last = s->w - 1;
        while ((row[last] >> 24) == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Whether every pixel is the same (then `only` holds it).
bool uniformSurface(SDL_Surface* s, Uint32& only) {
    if (SDL_MUSTLOCK(s) || s->w <= 0 || s->h <= 0) return false;
    only = *static_cast<const Uint32*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] != only) return false;
    }
    return true;
}

}  // namespace

int RasterWorkers::defaultThreads() {
    if (!kHaveThreads) return 0;
    unsigned n = std::thread::hardware_concurrency();
#if defined(__linux__)
    // The cores this process may run on (a container or `taskset` can give fewer than the
    // machine has).
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = unsigned(CPU_COUNT(&set));
#endif
    return n <= 2 ? 1 : 2;
}

RasterResult RasterWorkers::rasterise(const RasterJob& job) {
    RasterResult r;
    r.key = job.key;
    r.generation = job.generation;
    r.w = job.w;
    r.h = job.h;
    if (!job.svg || job.svg->empty() || job.w <= 0 || job.h <= 0) return r;
    // Stretched to the drawn size, as an image fills its rectangle. A document without a size
    // of its own is fitted whole instead (its proportions), and the quad stretches it.
    std::string stretched;
    std::string_view doc = *job.svg;
    if (job.declaredSize) {
        stretched = svgStretched(*job.svg, job.w, job.h, std::max(job.naturalW, 1e-3f),
                                 std::max(job.naturalH, 1e-3f));
        doc = stretched;
    }
    if (doc.empty()) return r;
    SDL_Surface* surf = nullptr;
    if (SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), int(doc.size()))) {
        surf = IMG_LoadSizedSVG_RW(rw, job.w, job.h);
        SDL_RWclose(rw);
    }
    if (!surf) return r;
    // The renderer's own pixel order, which software blits copy fastest. The rasteriser's RGBA
    // is turned round in place, with a surface of that order over the same pixels: no second
    // screen-sized copy while it is made.
    if (surf->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(surf)) {
        for (int y = 0; y < surf->h; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(surf->pixels) + y * surf->pitch);
            for (int x = 0; x < surf->w; ++x) {
                const Uint32 p = row[x];
                row[x] = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
            }
        }
        SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
            surf->pixels, surf->w, surf->h, 32, surf->pitch, SDL_PIXELFORMAT_ARGB8888);
        if (!view) {
            SDL_FreeSurface(surf);
            return r;
        }
        view->userdata = surf;  // the pixels' owner, freed with the view
        surf = view;
    } else if (surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surf);
        surf = argb;
        if (!surf) return r;
    }
    r.opaque = opaqueSurface(surf);
    // A picture of one colour (a plain panel, a flash) keeps a single pixel: stretched, it looks
    // the same, and a full-screen flash no longer costs a screen of memory and its upload. (One
    // without a declared size keeps its pixels: their shape is its proportions.)
    if (Uint32 only = 0;
        job.declaredSize && (surf->w > 1 || surf->h > 1) && uniformSurface(surf, only)) {
        if (SDL_Surface* one =
                SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888)) {
            *static_cast<Uint32*>(one->pixels) = only;
            freeSurface(surf);
            surf = one;
        }
    }
    r.surface = surf;
    // An opaque picture has no clear texels to look for.
    r.content = r.opaque ? SDL_Rect{0, 0, surf->w, surf->h} : contentOf(surf);
    return r;
}

RasterWorkers::RasterWorkers(int threads) {
    keepLargeBlocksMapped();
    if (!kHaveThreads) threads = 0;
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

RasterWorkers::~RasterWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    freeResults(done_);
}

void RasterWorkers::freeSurface(SDL_Surface* s) {
    if (!s) return;
    auto* owner = static_cast<SDL_Surface*>(s->userdata);
    SDL_FreeSurface(s);
    if (owner) SDL_FreeSurface(owner);
}

void RasterWorkers::freeResults(std::vector<RasterResult>& rs) {
    for (auto& r : rs) freeSurface(r.surface);
    rs.clear();
}

void RasterWorkers::submit(RasterJob job, bool urgent) {
    if (threads_.empty()) {
        RasterResult r = rasterise(job);
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(r);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (urgent)
            queue_.push_front(std::move(job));
        else
            queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

std::vector<RasterResult> RasterWorkers::take(std::size_t maxBytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<RasterResult> out;
    if (maxBytes == 0) {
        out.swap(done_);
        return out;
    }
    std::size_t bytes = 0, n = 0;
    while (n < done_.size()) {
        const std::size_t b = std::size_t(done_[n].w) * std::size_t(done_[n].h) * 4;
        if (n > 0 && bytes + b > maxBytes) break;
        bytes += b;
        ++n;
    }
    out.assign(done_.begin(), done_.begin() + std::ptrdiff_t(n));
    done_.erase(done_.begin(), done_.begin() + std::ptrdiff_t(n));
    return out;
}

void RasterWorkers::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void RasterWorkers::cancelQueued() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    ++epoch_;
    freeResults(done_);
}

void RasterWorkers::run() {
#if defined(__linux__)
    // Below the frame thread: a late picture is better than a late frame.
    setpriority(PRIO_PROCESS, 0, 10);
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        RasterJob job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        const std::uint64_t epoch = epoch_;
        lock.unlock();
        RasterResult r = rasterise(job);
        lock.lock();
        --running_;
        if (epoch == epoch_ && !stop_) {
            done_.push_back(r);
        } else {
            freeSurface(r.surface);
        }
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

}  // namespace pb
