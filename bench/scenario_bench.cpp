// Benchmarks of the scenario driver: resolving a reference of many steps, which must cost time
// linear in its length (BigO reported as N).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "scenario/Refs.h"

namespace {

// A chain of `depth` nodes under one Image, and the reference `Image/0/0/.../0` to its end.
void BM_ResolveLongReference(benchmark::State& state) {
    pb::registerPlatformTypes();
    pb::Log::setEcho(false);
    const int depth = int(state.range(0));
    auto root = std::make_unique<pb::Node>("Stage");
    pb::Node* n = root->createChild("Top");
    n->addComponent<pb::Image>();
    std::string ref = "Image";
    for (int i = 0; i < depth; ++i) {
        n = n->createChild("n");
        ref += "/0";
    }
    pb::Engine::get().reset();
    pb::Engine::get().setStage(std::move(root));
    pb::scn::RefExpr expr = pb::scn::parseRef(ref);
    for (auto _ : state) benchmark::DoNotOptimize(pb::scn::resolve(expr).node);
    state.SetComplexityN(depth);
    pb::Engine::get().reset();
}
BENCHMARK(BM_ResolveLongReference)->RangeMultiplier(2)->Range(256, 4096)->Complexity();

}  // namespace
