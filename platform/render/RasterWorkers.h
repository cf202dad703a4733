// Rasterises SVG pictures on a couple of worker threads, so that the frame thread only uploads
// finished pixels. Besides the host-message queue this is the one place where threads meet: one
// queue of jobs and one list of results under a single mutex, kept that small on purpose. Where
// there are no threads (a browser build without them) the work is done inline on submit.
#pragma once

#include <SDL_rect.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace pb {

struct RasterJob {
    const void* key = nullptr;  // what the caller rasterises for (its picture)
    std::uint64_t generation = 0;
    std::shared_ptr<const std::string> svg;
    int w = 0, h = 0;
    float naturalW = 1, naturalH = 1;
    bool declaredSize = true;  // the document gives its size; otherwise it is fitted as it is
};

struct RasterResult {
    const void* key = nullptr;
    std::uint64_t generation = 0;
    int w = 0, h = 0;  // as asked
    // ARGB8888; nullptr when it failed. The taker frees it with RasterWorkers::freeSurface.
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    // The texels that are not clear (w or h 0: none), so that drawing can leave out the rest.
    SDL_Rect content{};
};

class RasterWorkers {
  public:
    // 0 threads: every job is done inside submit().
    explicit RasterWorkers(int threads);
    ~RasterWorkers();  // stops the threads and frees what nobody took
    RasterWorkers(const RasterWorkers&) = delete;
    RasterWorkers& operator=(const RasterWorkers&) = delete;

    // Urgent jobs (wanted by the frame being drawn) go before prepared ones.
    void submit(RasterJob job, bool urgent);
    // Finished results in the order they finished: all of them, or (maxBytes > 0) as many as fit
    // in maxBytes of pixels, at least one.
    std::vector<RasterResult> take(std::size_t maxBytes = 0);
    // Blocks until every submitted job has finished (results stay to be taken).
    void waitIdle();
    // Forgets queued jobs; results of running ones are dropped when they finish.
    void cancelQueued();
    int threads() const { return int(threads_.size()); }

    // The work itself, on any thread.
    static RasterResult rasterise(const RasterJob& job);
    // Frees a result's surface (which may be a view of pixels it owns).
    static void freeSurface(SDL_Surface* s);
    // Two at most, one core left to the frame thread; 0 where the build has no threads.
    static int defaultThreads();

  private:
    void run();
    static void freeResults(std::vector<RasterResult>& rs);

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<RasterJob> queue_;
    std::vector<RasterResult> done_;
    int running_ = 0;
    std::uint64_t epoch_ = 0;  // bumped by cancelQueued(): running jobs of an older one are dropped
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace pb
