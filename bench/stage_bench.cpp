// Benchmarks of the main stage: loading it, one idle frame, and one frame plus a headless draw.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/Registration.h"
#include "bench/BenchSetup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/layout/Layout.h"
#include "platform/render/Renderer.h"

namespace {

using pbbench::setUp;

void startMainStage() {
    pb::Engine::get().reset();
    pb::Engine::get().loadStageNow("main");
    for (int i = 0; i < 60; ++i) pb::Engine::get().frame(1 / 60.f);  // settle: first frames done
    pb::Log::clearMemory();
}

void BM_LoadMainStage(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        auto root = pb::Layout::loadStage("main");
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(BM_LoadMainStage)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_FrameUpdateAndHeadlessDraw)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
