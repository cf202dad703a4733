// Assets referenced from the layout by path under layout/: pictures (SVG) and audio clips.
// Loaded once and kept for the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace pb {

class Asset : public Object {
  public:
    const std::string& path() const { return path_; }  // "pictures/gun/pistol", no extension
    void setPath(std::string p) { path_ = std::move(p); }

  private:
    std::string path_;
};

// A picture: an SVG file rasterised at the size it is drawn. Natural size from the SVG.
class Picture : public Asset {
  public:
    // One of the values read from the file. A stage names hundreds of pictures and few of them
    // are drawn soon, so the file is read when any of them is first used (read or written),
    // from whichever thread uses it.
    template <class T>
    class Measured {
      public:
        Measured(Picture* owner, T v) : owner_(owner), v_(v) {}
        Measured(const Measured&) = delete;
        Measured& operator=(const Measured& o) { return *this = T(o); }
        operator T() const {
            owner_->measure();
            return v_;
        }
        Measured& operator=(T v) {
            owner_->measure();
            v_ = v;
            return *this;
        }

      private:
        friend class Picture;
        Picture* owner_;
        T v_;
    };

    Picture() = default;
    std::string typeName() const override { return "Picture"; }
    std::string file;  // full path of the SVG file
    // Natural size in SVG units.
    Measured<float> width{this, 0}, height{this, 0};
    // False when the document gives neither a size nor a viewBox: width and height are then only
    // its proportions (its drawing's bounds, measured small), and it is rasterised fitted whole.
    Measured<bool> declaredSize{this, true};
    // Raster pixels per screen pixel, from the root's data-raster-scale (1/16 to 1): a soft,
    // large picture is rasterised smaller and scaled up when drawn, for a fraction of the memory.
    Measured<float> rasterScale{this, 1};

    // The values above are read from `file` when first used (Resources::loadPicture).
    void measureLater() { pending_.store(true, std::memory_order_release); }
    // Whether they have been read (or were never to be).
    bool measured() const { return !pending_.load(std::memory_order_acquire); }

  private:
    void measure();
    std::atomic<bool> pending_{false};
};

class AudioClip : public Asset {
  public:
    std::string typeName() const override { return "AudioClip"; }
    std::string file;
    float length = 0;       // seconds
    unsigned alBuffer = 0;  // OpenAL buffer, 0 until the clip is first played (or cannot be)
    int sampleRate = 0;
    int frames = 0;
};

class Resources {
  public:
    // Search path: the layout folder, then the generated-assets folder.
    static void setRoots(std::string layoutDir, std::string generatedDir);
    static const std::string& layoutDir();
    static const std::string& generatedDir();
    // nullptr when no such picture or clip exists.
    static Picture* loadPicture(const std::string& path);
    static AudioClip* loadClip(const std::string& path);
    // Full path of a layout file ("stages/main.json"), or "" when missing.
    static std::string findFile(const std::string& relative);
    static void clear();
};

// Bumped by Resources::clear(): cached pictures were dropped, and their addresses may be reused.
std::uint64_t resourceGeneration();

}  // namespace pb
