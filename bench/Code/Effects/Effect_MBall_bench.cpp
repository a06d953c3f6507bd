// The metaballs: one refresh (motion, surface, vertex upload, draw into the 256x256 target,
// finished on the device), and the surface alone, against the target of 1.0 ms a refresh.

#include <benchmark/benchmark.h>

#include "Code/Core/kvDevice.h"
#include "Code/Effects/Effect_MBalls.h"
#include "Code/Effects/MetaballSurface.h"
#include "Platform/d3d9/Gl.h"
#include "Platform/common/CrtRand.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

constexpr double kTargetMs = 1.0;
// Ten seconds of the dance at 30 refreshes a second, replayed.
constexpr int kFrames = 300;

void BM_MBallRefresh(benchmark::State& state) {
    crt_srand(1);
    EffectRunner runner;
    if (runner.Open() != S_OK || runner.Start(new Effect_MBall) != S_OK) {
        state.SkipWithError("no device");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        runner.Refresh(static_cast<float>(frame++) / 30.0f);
        glFinish();
    }
    state.counters["target_ms"] = kTargetMs;
}
BENCHMARK(BM_MBallRefresh)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime();

// What the device costs any effect drawn into a 256x256 target: a clear of colour and depth
// and the wait for it, with no geometry. The metaballs' refresh cannot be cheaper than this.
class ClearOnlyEffect : public Effect_Base {
public:
    HRESULT Init() override { return S_OK; }
    HRESULT Render(float, int) override {
        return g_d3d_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
    bool MatchesName(const char*) override { return false; }
    void Destroy() override {}
};

void BM_DeviceFloorClearOnly(benchmark::State& state) {
    EffectRunner runner;
    if (runner.Open() != S_OK || runner.Start(new ClearOnlyEffect) != S_OK) {
        state.SkipWithError("no device");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        runner.Refresh(static_cast<float>(frame++) / 30.0f);
        glFinish();
    }
    state.counters["target_ms"] = kTargetMs;
}
BENCHMARK(BM_DeviceFloorClearOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime();

void BM_MBallSurfaceOnly(benchmark::State& state) {
    crt_srand(1);
    MBallBall balls[kMBallCount];
    for (MBallBall& b : balls) {
        b = {0, 0, 0, 0, 0, 0};
        b.vz = crt_rand() % 6 - 3;
        b.vy = crt_rand() % 4 - 2;
        b.vx = crt_rand() % 6 - 3;
    }
    // The balls' positions over the replayed stretch, so each build sees a real frame.
    static MBallBall path[kFrames][kMBallCount];
    for (auto& frame : path) {
        for (int i = 0; i < kMBallCount; ++i) {
            StepBall(&balls[i]);
            frame[i] = balls[i];
        }
    }
    MetaballSurface surface;
    int frame = 0;
    long vertices = 0;
    for (auto _ : state) {
        surface.Build(path[frame++ % kFrames], kMBallCount);
        vertices += surface.VertexCount();
        benchmark::DoNotOptimize(surface.Vertices());
    }
    state.counters["target_ms"] = kTargetMs;
    state.counters["vertices"] = static_cast<double>(vertices) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MBallSurfaceOnly)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
