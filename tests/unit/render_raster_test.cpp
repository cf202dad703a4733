// The picture cache and its worker threads: jobs and results, the sizes pictures are rasterised
// at, what a frame that does not wait gets, pictures asked for ahead, and what goes first when the
// cache is over its budget.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/render/RasterCache.h"
#include "platform/render/RasterWorkers.h"

using namespace pb;
namespace fs = std::filesystem;

namespace {

// Red, with a blue quarter at the bottom right: two colours, so it keeps all its pixels.
const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect width="10" height="10" fill="#ff0000"/>)"
    R"(<rect x="5" y="5" width="5" height="5" fill="#0000ff"/></svg>)";
const char* kPlain =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect width="10" height="10" fill="#00ff00" fill-opacity="0.5"/></svg>)";

RasterJob job(const std::string& svg, int w, int h, bool declared = true) {
    RasterJob j;
    j.svg = std::make_shared<const std::string>(svg);
    j.w = w;
    j.h = h;
    j.naturalW = 10;
    j.naturalH = 10;
    j.declaredSize = declared;
    return j;
}

void freeAll(std::vector<RasterResult>& rs) {
    for (auto& r : rs) RasterWorkers::freeSurface(r.surface);
    rs.clear();
}

TEST(RasterWorkers, EveryJobComesBackOnceWithItsSize) {
    for (int threads : {0, 1, 2}) {
        SCOPED_TRACE(threads);
        RasterWorkers workers(threads);
        for (int i = 0; i < 6; ++i) workers.submit(job(kSquare, 8 + i, 4), i % 2 == 0);
        workers.waitIdle();
        auto rs = workers.take();
        ASSERT_EQ(rs.size(), 6u);
        std::set<int> widths;
        for (const auto& r : rs) {
            ASSERT_NE(r.surface, nullptr);
            EXPECT_EQ(r.surface->w, r.w);
            EXPECT_EQ(r.surface->h, 4);
            EXPECT_EQ(r.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
            EXPECT_TRUE(r.opaque);
            EXPECT_EQ(*static_cast<const Uint32*>(r.surface->pixels), 0xffff0000u);  // red
            widths.insert(r.w);
        }
        EXPECT_EQ(widths.size(), 6u);
        EXPECT_TRUE(workers.take().empty());
        freeAll(rs);
    }
}

// A picture of one colour is that colour at any size: it comes back as a single pixel, for the
// size asked.
TEST(RasterWorkers, APictureOfOneColourComesAsOnePixel) {
    RasterResult plain = RasterWorkers::rasterise(job(kPlain, 300, 200));
    ASSERT_NE(plain.surface, nullptr);
    EXPECT_EQ(plain.w, 300);
    EXPECT_EQ(plain.h, 200);
    EXPECT_EQ(plain.surface->w, 1);
    EXPECT_EQ(plain.surface->h, 1);
    EXPECT_FALSE(plain.opaque);
    const Uint32 p = *static_cast<const Uint32*>(plain.surface->pixels);
    EXPECT_NEAR(double(p >> 24), 128, 1);
    EXPECT_EQ((p >> 8) & 0xff, 0xffu);
    RasterWorkers::freeSurface(plain.surface);
    RasterResult two = RasterWorkers::rasterise(job(kSquare, 300, 200));
    ASSERT_NE(two.surface, nullptr);
    EXPECT_EQ(two.surface->w, 300);
    RasterWorkers::freeSurface(two.surface);
}

TEST(RasterWorkers, TakeKeepsToItsBytesAndCancelDropsWhatWaits) {
    RasterWorkers workers(0);  // inline: every result is there at once
    for (int i = 0; i < 3; ++i) workers.submit(job(kSquare, 10, 10), false);  // 400 bytes each
    auto two = workers.take(800);
    EXPECT_EQ(two.size(), 2u);
    auto one = workers.take(1);  // at least one, whatever the bound
    EXPECT_EQ(one.size(), 1u);
    freeAll(two);
    freeAll(one);
    workers.submit(job(kSquare, 10, 10), false);
    workers.cancelQueued();
    EXPECT_TRUE(workers.take().empty());
}

TEST(RasterWorkers, DocumentsThatDoNotRasteriseGiveNoPixels) {
    const struct {
        const char* name;
        std::string svg;
        int w, h;
    } cases[] = {
        {"empty", "", 10, 10},
        {"not svg", "<html width=\"10\" height=\"10\"/>", 10, 10},
        {"no pixels", kSquare, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RasterResult r = RasterWorkers::rasterise(job(c.svg, c.w, c.h));
        EXPECT_EQ(r.surface, nullptr);
    }
}

TEST(RasterWorkers, DocumentsWithoutASizeAreFittedWhole) {
    const std::string wide =
        R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="20000" height="10000"/></svg>)";
    RasterResult r = RasterWorkers::rasterise(job(wide, 40, 40, false));
    ASSERT_NE(r.surface, nullptr);
    EXPECT_EQ(r.surface->w, 40);
    EXPECT_EQ(r.surface->h, 20);
    RasterWorkers::freeSurface(r.surface);
}

// A cache over a 64 x 64 software renderer, with pictures written to a scratch folder.
class RasterCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("prankbox_raster_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        cache.setRenderer(sdl);
        cache.setScreen(64, 64, 4096);
    }
    void TearDown() override {
        cache.setRenderer(nullptr);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        fs::remove_all(dir);
    }

    Picture* picture(const std::string& name, float rasterScale = 1, const char* svg = kSquare) {
        auto p = std::make_unique<Picture>();
        p->setPath(name);
        p->file = (dir / (name + ".svg")).string();
        std::ofstream(p->file) << svg;
        p->width = p->height = 10;
        p->rasterScale = rasterScale;
        pictures.push_back(std::move(p));
        return pictures.back().get();
    }

    fs::path dir;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    RasterCache cache;
    std::vector<std::unique_ptr<Picture>> pictures;
};

TEST_F(RasterCacheTest, RasterSizesFollowThePictureScaleAndStayWithinTheScreen) {
    const struct {
        float scale;
        int w, h;    // drawn
        int rw, rh;  // rasterised
    } cases[] = {
        {1, 32, 32, 32, 32}, {0.5f, 32, 32, 16, 16}, {0.25f, 30, 10, 8, 3},  // rounded up
        {0.25f, 1, 1, 1, 1}, {1, 128, 128, 64, 64},  // no more pixels than the screen
        {1, 640, 4, 64, 4},                          // nor a side longer than its longer side
        {1, 0, -5, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << " " << c.w << "x" << c.h);
        Picture* p = picture("p", c.scale);
        int w = c.w, h = c.h;
        cache.rasterSize(p, w, h);
        EXPECT_EQ(w, c.rw);
        EXPECT_EQ(h, c.rh);
    }
}

// The budget follows the part of the screen that the layout's canvas fills: a taller phone
// shows the same panels with longer backgrounds.
TEST_F(RasterCacheTest, TheBudgetFollowsTheCanvasOnScreen) {
    const struct {
        int w, h;
        float aspect;
        double canvasPixels;
    } cases[] = {
        {1080, 1920, 9.f / 16, 1080.0 * 1920}, {1080, 2400, 9.f / 16, 1080.0 * 1920},
        {1080, 2400, 0, 1080.0 * 2400},        {1920, 1080, 9.f / 16, 607.5 * 1080},
        {2160, 3840, 9.f / 16, 2160.0 * 3840},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " " << c.aspect);
        RasterCache sized(0);
        sized.setScreen(c.w, c.h, 4096, c.aspect);
        const double want = std::max(double(16 << 20), 3.5 * 4 * c.canvasPixels);  // 16 MB at least
        EXPECT_NEAR(double(sized.stats().budgetBytes), want, 64);
    }
}

TEST_F(RasterCacheTest, AFrameThatDoesNotWaitGetsWhatIsReady) {
    Picture* p = picture("p");
    int item = 0;
    cache.setWaiting(false);
    cache.beginFrame(1);
    EXPECT_EQ(cache.get(p, 32, 32, &item, nullptr, RasterCache::Use::Draw), nullptr);
    cache.finish();
    const RasterCache::Raster* r = cache.get(p, 32, 32, &item, nullptr, RasterCache::Use::Draw);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->tex, nullptr);
    EXPECT_EQ(r->w, 32);
    // Another size: the one there stands in until its own arrives.
    cache.beginFrame(2);
    r = cache.get(p, 40, 40, &item, nullptr, RasterCache::Use::Draw);
    cache.beginFrame(3);
    r = cache.get(p, 40, 40, &item, nullptr, RasterCache::Use::Draw);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->w, 32);
    cache.finish();
    r = cache.get(p, 40, 40, &item, nullptr, RasterCache::Use::Draw);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->w, 40);
    EXPECT_EQ(cache.stats().rasters, 2);
}

// Without threads there is nothing to wait for: a picture is there in the frame that asks.
TEST_F(RasterCacheTest, WithoutThreadsAPictureIsReadyAtOnce) {
    RasterCache inline_(0);
    inline_.setRenderer(sdl);
    inline_.setScreen(64, 64, 4096);
    inline_.setWaiting(false);
    inline_.beginFrame(1);
    int item = 0;
    const RasterCache::Raster* r =
        inline_.get(picture("p"), 32, 16, &item, nullptr, RasterCache::Use::Draw);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->w, 32);
    EXPECT_EQ(inline_.stats().workers, 0);
    inline_.setRenderer(nullptr);
}

// A picture of one colour holds one pixel of the budget, whatever the size it is drawn at.
TEST_F(RasterCacheTest, APictureOfOneColourHoldsOnePixel) {
    Picture* plain = picture("plain", 1, kPlain);
    int item = 0;
    cache.beginFrame(1);
    cache.get(plain, 60, 60, &item, nullptr, RasterCache::Use::Draw);
    cache.finish();
    const RasterCache::Raster* r = cache.get(plain, 60, 60, &item, nullptr, RasterCache::Use::Draw);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->w, 60);
    EXPECT_EQ(cache.stats().bytes, 4u);
}

TEST_F(RasterCacheTest, PicturesAskedForAheadAreReadyWhenDrawn) {
    Picture* p = picture("p");
    int item = 0;
    cache.setWaiting(false);
    cache.beginFrame(1);
    EXPECT_EQ(cache.get(p, 20, 30, &item, nullptr, RasterCache::Use::Prepare), nullptr);
    cache.finish();
    cache.beginFrame(2);
    const RasterCache::Raster* r = cache.get(p, 20, 30, &item, nullptr, RasterCache::Use::Draw);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->h, 30);
    EXPECT_EQ(cache.stats().rasters, 1);
}

TEST_F(RasterCacheTest, OverTheBudgetHiddenLayersGoFirstAndWhole) {
    // 32 x 32 rasters of 4 KB; room for four and a half.
    cache.setBudget(18432);
    cache.setScreen(64, 64, 4096);
    int layerA = 0, layerB = 0, layerC = 0;
    Picture *a1 = picture("a1"), *a2 = picture("a2"), *b1 = picture("b1"), *c1 = picture("c1"),
            *c2 = picture("c2");
    auto drawIn = [&](long frame, const void* layer, std::vector<Picture*> pics) {
        cache.beginFrame(frame);
        for (Picture* p : pics) cache.get(p, 32, 32, p, layer, RasterCache::Use::Draw);
        cache.finish();
        cache.endFrame({layer});
    };
    drawIn(1, &layerA, {a1, a2});
    drawIn(2, &layerB, {b1});
    drawIn(3, &layerA, {a2});  // layer A was seen after B; a1 was not drawn since frame 1
    drawIn(4, &layerC, {c1, c2});
    // Least recently used alone would drop a1 and b1 and keep a2: here B goes, then all of A.
    EXPECT_EQ(cache.stats().evicted, 3);
    cache.beginFrame(5);
    for (Picture* p : {c1, c2}) {
        SCOPED_TRACE(p->path());
        EXPECT_NE(cache.get(p, 32, 32, p, &layerC, RasterCache::Use::Draw), nullptr);
    }
    for (Picture* p : {a1, a2, b1}) {
        SCOPED_TRACE(p->path());
        EXPECT_EQ(cache.get(p, 32, 32, p, &layerC, RasterCache::Use::Draw), nullptr);
    }
}

}  // namespace
