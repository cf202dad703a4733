// Benchmarks of pictures and texts: a full-screen background rasterised at full and at a reduced
// resolution; texts of many lines laid out and rendered (BigO reported as N: linear); and each
// game visited, left for the main menu and visited again at 1080 x 1920, as the window draws, with
// counters for the pictures rasterised on the first visit and again on the second (0 when the
// cache keeps a game) and the cache's peak in MB.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Registration.h"
#include "bench/BenchSetup.h"
#include "platform/assets/Asset.h"
#include "platform/assets/Fonts.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/layout/Layout.h"
#include "platform/render/RasterWorkers.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLines.h"
#include "shell/PanelManager.h"

namespace {

using pbbench::setUp;

// The main menu's background at 1080 x 1920, times its raster scale (range(0) per cent).
void BM_RasteriseBackground(benchmark::State& state) {
    setUp();
    pb::Picture* bg = pb::Resources::loadPicture("pictures/menu/bg");
    if (!bg) {
        state.SkipWithError("no pictures/menu/bg");
        return;
    }
    std::ifstream in(bg->file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    pb::RasterJob job;
    job.svg = std::make_shared<const std::string>(ss.str());
    const double k = double(state.range(0)) / 100.0;
    job.w = int(1080 * k);
    job.h = int(1920 * k);
    job.naturalW = bg->width;
    job.naturalH = bg->height;
    for (auto _ : state) {
        pb::RasterResult r = pb::RasterWorkers::rasterise(job);
        benchmark::DoNotOptimize(r.surface);
        pb::RasterWorkers::freeSurface(r.surface);
    }
    state.counters["MB"] = double(job.w) * job.h * 4 / 1e6;
}
BENCHMARK(BM_RasteriseBackground)->Arg(100)->Arg(75)->Arg(50)->Unit(benchmark::kMillisecond);

// N lines of text laid out, and the rows of about two screens of them rendered.
void BM_TextOfManyLines(benchmark::State& state) {
    setUp();
    TTF_Font* font = pb::Fonts::open(40, false);
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    std::string text;
    for (int i = 0; i < state.range(0); ++i) text += "第" + std::to_string(i) + "行\n";
    for (auto _ : state) {
        pb::TextLayout layout = pb::layoutLines(font, text);
        SDL_Surface* s = pb::renderLines(font, layout, pb::TextAlign::Center,
                                         layout.height / 2 - 1920, layout.height / 2 + 1920);
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextOfManyLines)
    ->RangeMultiplier(4)
    ->Range(1250, 20000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

struct Game {
    PanelType menu, play;
};
const Game kGames[] = {
    {PanelType::ScreenMenuPanel, PanelType::ScreenGamePanel},
    {PanelType::VoiceMenuPanel, PanelType::VoiceGamePanel},
    {PanelType::BoomMenuPanel, PanelType::BoomGamePanel},
    {PanelType::HairMenuPanel, PanelType::HairGamePanel},
    {PanelType::无, PanelType::SnakeGamePanel},
    {PanelType::无, PanelType::LieGamePanel},
    {PanelType::LightSaberMenuPanel, PanelType::LightSaberGamePanel},
    {PanelType::GunMenuPanel, PanelType::GunGamePanel},
    {PanelType::SmokeMenuPanel, PanelType::SmokeGamePanel},
};

// Frames of `seconds`, each drawn as the window draws (pictures not waited for).
void run(pb::Renderer& r, float seconds) {
    for (float t = 0; t < seconds; t += 1 / 60.f) {
        pb::Engine::get().frame(1 / 60.f);
        pb::Engine::get().input.endFrame();
        r.draw(pb::Engine::get().stage());
    }
}

void open(pb::Renderer& r, PanelType type) {
    if (type == PanelType::无) return;
    // Play panels take the index of what their chooser picked.
    const bool indexed = type == PanelType::ScreenGamePanel || type == PanelType::VoiceGamePanel ||
                         type == PanelType::BoomGamePanel || type == PanelType::SnakeGamePanel ||
                         type == PanelType::LightSaberGamePanel ||
                         type == PanelType::GunGamePanel || type == PanelType::SmokeGamePanel;
    if (indexed)
        PanelManager::instance->OpenPanel(type, 0);
    else
        PanelManager::instance->OpenPanel(type);
    run(r, 1.f);
    r.finishPictures();  // what was still coming counts for this visit
    run(r, 1 / 60.f);
}

void BM_RevisitGame(benchmark::State& state) {
    setUp();
    const Game& g = kGames[state.range(0)];
    long first = 0, again = 0;
    double peak = 0;
    for (auto _ : state) {
        pb::Engine::get().reset();
        pb::Engine::get().setScreenSize({1080, 1920});
        pb::Engine::get().skipStartupHooks();
        pb::Engine::get().loadStageNow("main");
        pb::Renderer r;
        r.openHeadless(1080, 1920);
        r.setWaitForPictures(false);
        r.setSkipUnchanged(true);
        run(r, 1.f);
        const long before = r.pictureStats().rasters;
        open(r, g.menu);
        open(r, g.play);
        open(r, PanelType::MainMenuPanel);
        first = r.pictureStats().rasters - before;
        const long between = r.pictureStats().rasters;
        open(r, g.menu);
        open(r, g.play);
        again = r.pictureStats().rasters - between;
        peak = double(r.pictureStats().peakBytes) / 1e6;
        open(r, PanelType::MainMenuPanel);
    }
    pb::Engine::get().reset();
    state.SetLabel(pb::typeOf<PanelType>().enumName(int(g.play)));
    state.counters["first"] = double(first);
    state.counters["again"] = double(again);
    state.counters["peakMB"] = peak;
}
BENCHMARK(BM_RevisitGame)->DenseRange(0, 8)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
