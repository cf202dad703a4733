// Draws the live stage with SDL's renderer: every quad through SDL_RenderGeometry (so rotation
// about x, y and z, tint, alpha and fills share one path on the GPU and in software). Headless,
// the quads that SDL's software renderer draws slowly (turned, tinted, stretched with blending)
// are drawn straight into the surface (SoftRaster.h). Pictures are rasterised from SVG at the
// size drawn, on worker threads, and cached (RasterCache.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RasterCache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace pb {

class Node;
class Picture;
namespace draw {
struct DrawState;
}

class Renderer {
  public:
    // Window front end: a resizable portrait window. Headless: a software renderer onto an
    // off-screen surface of the given size.
    bool openWindow(int width, int height, const std::string& title);
    bool openHeadless(int width, int height);
    void close();
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears, draws the tree, presents. With skipping on (the window), a frame that would look
    // exactly like the one on screen is neither drawn nor presented; returns whether it drew.
    bool draw(Node* stage);
    void setSkipUnchanged(bool on) { skipUnchanged_ = on; }
    void invalidate() { lastLook_ = 0; }    // the next frame is drawn whatever it looks like
    bool savePng(const std::string& file);  // the last drawn frame
    SDL_Renderer* sdl() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    int width() const { return w_; }
    int height() const { return h_; }
    void resized(int w, int h);

    // Whether a frame waits for the pictures it needs (headless, the default there) or draws
    // without those not ready yet (the window, the default there; see RasterCache.h).
    void setWaitForPictures(bool on) { waitForPictures_ = on; }
    bool waitsForPictures() const { return waitForPictures_; }
    // Waits until every picture asked for so far is rasterised; the next frame has them all.
    void finishPictures();
    using PictureStats = RasterCache::Stats;
    PictureStats pictureStats() const;

    // Pictures asked for ahead of being drawn, on the renderer that drew last (none: nothing
    // happens). `prepare`: everything the subtree would draw if it were shown now, the clips'
    // frames included (a panel about to open). `prepareFrames`: pictures that `node` will show
    // in turn (a frame animation about to play), at the size it draws them.
    static void prepare(Node& subtree);
    static void prepareFrames(const Node& node, const std::vector<Picture*>& frames);

  private:
    draw::DrawState& state();                     // made on first use
    static void forgetActive(const Renderer* r);  // it closes: no longer the one that prepares

    std::unique_ptr<draw::DrawState> state_;  // caches and batch (DrawState.h)
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    struct SDL_Surface* surface_ = nullptr;
    int w_ = 0, h_ = 0;
    bool skipUnchanged_ = false;
    bool waitForPictures_ = true;
    std::uint64_t lastLook_ = 0;  // what the frame on screen looked like (0: unknown)
};

}  // namespace pb
