// The ray-traced spheres: one refresh per scene (trace + texel fill + upload, finished on the
// device), and the CPU picture alone, against the target of 1.0 ms a refresh.

#include <benchmark/benchmark.h>

#include "Code/Effects/Effect_Vexel.h"
#include "Code/Effects/VexelRenderer.h"
#include "Platform/d3d9/Gl.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

constexpr double kTargetMs = 1.0;
// One moment inside each scene: inside the red sphere, the orbit, the plasma, the stars.
constexpr float kSceneSeconds[4] = {2.0f, 6.0f, 10.0f, 14.0f};
const char* const kSceneNames[4] = {"inside sphere", "orbit", "plasma", "stars"};

void Report(benchmark::State& state) {
    state.counters["target_ms"] = kTargetMs;
    state.SetLabel(kSceneNames[state.range(0)]);
}

void BM_VexelRefresh(benchmark::State& state) {
    EffectRunner runner;
    if (runner.Open() != S_OK || runner.Start(new Effect_Vexel) != S_OK) {
        state.SkipWithError("no device");
        return;
    }
    const float base = kSceneSeconds[state.range(0)];
    int frame = 0;
    for (auto _ : state) {
        runner.Refresh(base + static_cast<float>(frame++ % 60) / 30.0f);
        glFinish();
    }
    Report(state);
}
BENCHMARK(BM_VexelRefresh)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(0.5)->MeasureProcessCPUTime();

void BM_VexelPictureOnly(benchmark::State& state) {
    InitScenery();
    const int base = static_cast<int>(kSceneSeconds[state.range(0)] * 1000.0f);
    int frame = 0;
    for (auto _ : state) {
        RenderFrame(base + (frame++ % 60) * 33);
        benchmark::DoNotOptimize(VexelImage()[0]);
    }
    Report(state);
}
BENCHMARK(BM_VexelPictureOnly)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
