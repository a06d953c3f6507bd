// One refresh of each geometry exhibit on the headless device, against a plain clear of the
// same target. Each iteration reads the picture back, which waits for the drawing to finish,
// so the figures are whole frames; the plain clear shows what the read-back alone costs.

#include <benchmark/benchmark.h>

#include "Code/Effects/Effect_Amiga_Ball.h"
#include "Code/Effects/Effect_Duck.h"
#include "Code/Effects/Effect_Glenz.h"
#include "Code/Effects/Effect_TeaPot.h"
#include "Code/Effects/Effect_TextureTunnel.h"
#include "Code/Effects/Effect_VectorBalls.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

class PlainClear : public Effect_Base {
public:
    HRESULT Init() override { return S_OK; }
    bool MatchesName(const char*) override { return false; }
    void Destroy() override {}
};

template <class Effect>
void BM_Refresh(benchmark::State& state) {
    EffectRunner runner;
    if (runner.Open() != S_OK || runner.Start(new Effect) != S_OK) {
        state.SkipWithError("the effect did not start");
        return;
    }
    float t = 1.0f;
    ArgbImage image;
    for (auto _ : state) {
        runner.Refresh(t);
        runner.ReadTexture(&image);
        benchmark::DoNotOptimize(image.pixels.data());
        t += 1.0f / 30;
    }
}

BENCHMARK_TEMPLATE(BM_Refresh, PlainClear)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Refresh, Effect_VectorBalls)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Refresh, Effect_Glenz)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Refresh, Effect_TeaPot)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Refresh, Effect_Duck)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Refresh, Effect_Amiga_Ball)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Refresh, Effect_TextureTunnel)->Unit(benchmark::kMillisecond);

}  // namespace
