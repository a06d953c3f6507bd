// One refresh of an exhibit into its 256 x 256 target on the headless device, 60 refreshes
// a second of effect time, each followed by a read-back of the target so that the drawing
// has really finished; BM_ReadBack256 is that read-back alone, to subtract.

#include <benchmark/benchmark.h>

#include "Code/Effects/Effect_Copper.h"
#include "Code/Effects/Effect_Fire.h"
#include "Code/Effects/Effect_PointTunnel.h"
#include "Code/Effects/Effect_Shadebob.h"
#include "Code/Effects/Effect_Shadecomet.h"
#include "Code/Effects/Effect_Starfield.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

template <typename T>
void BM_Refresh(benchmark::State& state) {
    EffectRunner runner;
    if (FAILED(runner.Open()) || FAILED(runner.Start(new T))) {
        state.SkipWithError("no headless device, or the effect did not start");
        return;
    }
    ArgbImage image;
    long frame = 0;
    // Warm: shaders compiled, the first updates done.
    for (; frame < 30; ++frame) runner.Refresh(static_cast<float>(frame) / 60.0f);
    for (auto _ : state) {
        runner.Refresh(static_cast<float>(frame++) / 60.0f);
        runner.ReadTexture(&image);
    }
}

void BM_ReadBack256(benchmark::State& state) {
    EffectRunner runner;
    if (FAILED(runner.Open()) || FAILED(runner.Start(new Effect_Copper))) {
        state.SkipWithError("no headless device");
        return;
    }
    runner.Refresh(0.0f);
    ArgbImage image;
    for (auto _ : state) runner.ReadTexture(&image);
}

}  // namespace

BENCHMARK(BM_Refresh<Effect_Copper>)->Name("BM_Refresh/copper")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Refresh<Effect_Fire>)->Name("BM_Refresh/fire")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Refresh<Effect_Shadebob>)->Name("BM_Refresh/shadebob")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Refresh<Effect_Shadecomet>)
    ->Name("BM_Refresh/shadecomet")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_Refresh<Effect_StarField>)->Name("BM_Refresh/starfield")->Unit(benchmark::kMicrosecond)->UseRealTime();
// Every second refresh draws; the figure is the mean of a drawn and a skipped one.
BENCHMARK(BM_Refresh<Effect_PointTunnel>)
    ->Name("BM_Refresh/pointtunnel")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_ReadBack256)->Unit(benchmark::kMicrosecond)->UseRealTime();
