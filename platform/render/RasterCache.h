// The renderer's picture cache: textures of SVG pictures at the pixel sizes they are drawn at,
// rasterised on worker threads and uploaded on the frame thread.
//
// - A picture is rasterised at its drawn size times its own raster scale, never larger than the
//   screen; while a drawn size keeps changing (a scale tween), a cached neighbouring size stands
//   in, and the item gets its own size once it holds still.
// - Waiting (headless runs, tests): a frame is drawn only when every picture it needs is ready,
//   so that frames are complete and the same on every run. Not waiting (the window): the frame
//   thread never rasterises; a picture that is not ready yet is drawn from another size that
//   the cache has, or not at all until it arrives (usually a frame or two later), and at most
//   about one screen of pixels is uploaded per frame.
// - The budget is a number of screens of pixels. Over it, pictures of layers (the root canvas's
//   children: the panels) that are not on screen go first, a whole layer at a time, the one seen
//   longest ago first; then the least recently drawn of the rest.
#pragma once

#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace pb {

class Picture;
class RasterWorkers;

class RasterCache {
  public:
    struct Raster {
        int w = 0, h = 0;
        SDL_Texture* tex = nullptr;  // nullptr and not pending: rasterising failed, no retry
        bool pending = false;        // with the workers
        bool opaque = false;
        SDL_Rect content{0, 0, -1, -1};  // the texels not clear; w < 0: not known, all of it
        std::size_t bytes = 0;
        long lastUse = 0;
        const void* layer = nullptr;  // the layer that used it last
    };
    enum class Use {
        Draw,     // the frame being drawn
        Prepare,  // asked for ahead of being drawn: queued behind what frames want
    };
    struct Stats {
        long rasters = 0;  // pictures rasterised (uploaded)
        long failed = 0;
        long evicted = 0;
        std::size_t bytes = 0, peakBytes = 0, budgetBytes = 0;
        int workers = 0;
    };

    // threads: the workers' number; -1 for as many as the machine suits, 0 for none (each
    // picture is rasterised where it is asked for).
    explicit RasterCache(int threads = -1);
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    void setRenderer(SDL_Renderer* sdl);  // drops every texture when it changes
    // The screen bounds raster sizes; the budget (unless one was set) follows the part of it that
    // a canvas of `content` proportions fills (the layout's canvas, fitted; 0: the whole screen).
    void setScreen(int width, int height, int maxTexture, float contentAspect = 0);
    void setBudget(std::size_t bytes) { fixedBudget_ = bytes; }
    void setWaiting(bool on) { waiting_ = on; }
    bool waiting() const { return waiting_; }

    // Start of a frame: uploads what the workers finished (all of it when waiting).
    void beginFrame(long frame);
    // The texture to draw `pic` with at w x h screen pixels, or nullptr when there is none yet.
    // `item` is the drawn component, `layer` the layer it is drawn in.
    const Raster* get(const Picture* pic, int w, int h, const void* item, const void* layer,
                      Use use);
    // Blocks until everything asked for is rasterised, and uploads it.
    void finish();
    // End of a frame: `shown` holds the layers drawn in it; forgets what is long unused and keeps
    // to the budget.
    void endFrame(const std::vector<const void*>& shown);
    // Drops every texture and every job (the pictures themselves were dropped).
    void clear();

    const Stats& stats() const { return stats_; }
    // The size a picture drawn at w x h is rasterised at (its raster scale, the screen bound).
    void rasterSize(const Picture* pic, int& w, int& h) const;

  private:
    struct Entry {
        std::shared_ptr<const std::string> svg;  // the file's text, read once
        bool readFailed = false;
        bool warned = false;
        std::vector<Raster> rasters;
    };
    struct ItemSizes {
        int prevW = -1, prevH = -1, w = -1, h = -1;
        long frame = -1;
        long lastUse = 0;
    };

    Entry& entryFor(const Picture* pic);
    void submit(const Picture* pic, Entry& e, int w, int h, const void* layer, bool urgent);
    void upload(std::size_t maxBytes);
    void dropTexture(Raster& r);
    void evict(const std::vector<const void*>& shown);
    RasterWorkers& workers();

    SDL_Renderer* sdl_ = nullptr;
    int threads_ = -1;
    std::unique_ptr<RasterWorkers> workers_;
    std::unordered_map<const Picture*, Entry> entries_;
    std::unordered_map<const void*, ItemSizes> items_;
    std::unordered_map<const void*, long> layerUse_;  // last frame a layer drew or prepared
    std::vector<const void*> lastShown_;              // the layers of the last frame
    std::uint64_t generation_ = 0;
    long frame_ = 0;
    int screenW_ = 0, screenH_ = 0, maxTexture_ = 4096;
    bool waiting_ = true;
    std::size_t bytes_ = 0;  // textures plus what the workers are making
    std::size_t budget_ = 0;
    std::size_t fixedBudget_ = 0;
    Stats stats_;
};

}  // namespace pb
