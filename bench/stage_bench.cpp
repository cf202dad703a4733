// Benchmarks of the main stage: loading it, parsing its panels, one idle frame, and one frame plus
// a headless draw.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "bench/BenchSetup.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/layout/JsonPointer.h"
#include "platform/layout/Layout.h"
#include "platform/render/Renderer.h"

namespace {

using pbbench::setUp;

// Starts from a reset engine so that no earlier benchmark's stage is measured. The 60 frames of
// 1/60 s make one simulated second, outside the timed loop.
void startMainStage() {
    pb::Engine::get().reset();
    pb::Engine::get().loadStageNow("main");
    for (int i = 0; i < 60; ++i) pb::Engine::get().frame(1 / 60.f);  // settle: first frames done
    pb::Log::clearMemory();
}

void BM_LoadMainStage(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        // The tree is freed at the end of each pass, so the time covers loading and destroying it.
        auto root = pb::Layout::loadStage("main");
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(BM_LoadMainStage)->Unit(benchmark::kMillisecond);

// What the threads parsing ahead of the first load do: every panel file of the layout, parsed.
void BM_ParsePanels(benchmark::State& state) {
    setUp();
    std::vector<std::string> texts;
    std::size_t bytes = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(pb::Resources::layoutDir()) / "panels"))
        if (f.path().extension() == ".json")
            if (auto t = pb::loader::readFile(f.path())) {
                bytes += t->size();
                texts.push_back(std::move(*t));
            }
    for (auto _ : state)
        for (const std::string& t : texts) {
            std::vector<pb::HugeNumber> huge;
            auto j = pb::parseJsonText<pb::loader::Json>(t, huge, true);
            benchmark::DoNotOptimize(j);
        }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_ParsePanels)->Unit(benchmark::kMillisecond);

void BM_IdleFrameUpdate(benchmark::State& state) {
    setUp();
    startMainStage();
    for (auto _ : state) pb::Engine::get().frame(1 / 60.f);
    pb::Log::clearMemory();
}
BENCHMARK(BM_IdleFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_FrameUpdateAndHeadlessDraw(benchmark::State& state) {
    setUp();
    startMainStage();
    pb::Renderer r;
    r.openHeadless(int(state.range(0)), int(state.range(1)));
    pb::Engine::get().setScreenSize({float(state.range(0)), float(state.range(1))});
    for (auto _ : state) {
        pb::Engine::get().frame(1 / 60.f);
        r.draw(pb::Engine::get().stage());
    }
    pb::Engine::get().setScreenSize({1080, 1920});
}
// Each pair is width, then height. The second has four times the pixels of the first: 2,073,600
// against 518,400.
BENCHMARK(BM_FrameUpdateAndHeadlessDraw)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
