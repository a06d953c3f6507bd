// The particle programs at their busiest: one heartbeat pass on its own, and the particle
// effect's whole frame (pass, vertex copy in batches of 512, point sprites drawn on the
// headless device), over the two seconds from just before each program's peak count. Then the
// effect cube with all six faces rendered in one frame (three from one side, three from the other)
// and drawn.

#include <windows.h>

#include <benchmark/benchmark.h>

#include "Code/BSP/EffectCube.h"
#include "Code/Core/kvDevice.h"
#include "Code/Core/qxParticleEngine.h"
#include "Code/Effects/Effect_PS.h"
#include "Content/Particles/ProgramRun.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The programs repeat every few seconds; their busiest moment in the first 20 s stands for
// the whole show's (the 320 s runs of the tests find peaks within 2 % of these).
constexpr float kSearch = 20.0f;

struct StoredProgram {
    const BYTE* bytes = nullptr;
    std::size_t size = 0;
    float peakAt = 0.0f;
    int peak = 0;
};

StoredProgram Program(int n) {
    StoredProgram program;
    const std::string name = "EFFECT" + std::to_string(n) + ".BIN";
    HRSRC item = FindResourceA(nullptr, name.c_str(), "BYTECODE");
    if (!item) return program;
    program.bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, item)));
    program.size = SizeofResource(nullptr, item);
    QXPE_SetRandomState(0);
    const ProgramRunReport report = RunParticleProgram(
        std::vector<std::uint8_t>(program.bytes, program.bytes + program.size), 320.0f, 60.0f);
    program.peakAt = report.peakAt;
    program.peak = report.peak;
    return program;
}

// A state run from 0 to half a second before the program's peak, 60 passes a second.
QXPE_state* StateBeforePeak(const StoredProgram& program, float& t) {
    QXPE_SetRandomState(0);
    QXPE_state* state = QXPE_CreateState(program.bytes, program.size);
    t = 0.0f;
    const float start = program.peakAt > 0.5f ? program.peakAt - 0.5f : 0.0f;
    while (state && t + kStep < start) QXPE_HeartBeat(state, t += kStep);
    return state;
}

void BM_ParticleHeartBeatAtPeak(benchmark::State& bench) {
    const StoredProgram program = Program(static_cast<int>(bench.range(0)));
    if (!program.bytes) return bench.SkipWithError("program not in the store");
    float t = 0.0f;
    QXPE_state* state = StateBeforePeak(program, t);
    long particles = 0, passes = 0;
    // From half a second before the peak on, frame after frame, as a face shows it.
    for (auto _ : bench) {
        particles += QXPE_HeartBeat(state, t += kStep);
        ++passes;
    }
    QXPE_FreeState(state);
    bench.counters["particles"] =
        static_cast<double>(particles) / static_cast<double>(passes ? passes : 1);
    bench.counters["peak"] = program.peak;
}
BENCHMARK(BM_ParticleHeartBeatAtPeak)
    ->DenseRange(1, 6)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(120);

void BM_ParticleEffectFrameAtPeak(benchmark::State& bench) {
    const StoredProgram program = Program(static_cast<int>(bench.range(0)));
    if (!program.bytes) return bench.SkipWithError("program not in the store");
    EffectRunner runner;
    if (FAILED(runner.Open())) return bench.SkipWithError("no headless device");
    const float start = program.peakAt > 0.5f ? program.peakAt - 0.5f : 0.0f;
    auto startEffect = [&](float& t) {
        QXPE_SetRandomState(0);
        if (FAILED(runner.Start(
                new Effect_PS("particle.bmp", "effect_particle_1", program.bytes, program.size))))
            return false;
        // Catch up on the engine alone, as a face would have been rendered every frame.
        QXPE_state* state = static_cast<Effect_PS*>(runner.Effect())->m_pState;
        for (t = 0.0f; t + kStep < start;) QXPE_HeartBeat(state, t += kStep);
        return true;
    };
    float t = 0.0f;
    if (!startEffect(t)) return bench.SkipWithError("the effect did not start");
    for (auto _ : bench) runner.Refresh(t += kStep);
    bench.counters["peak"] = program.peak;
}
BENCHMARK(BM_ParticleEffectFrameAtPeak)
    ->DenseRange(1, 6)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

void BM_EffectCubeSixFacesInOneFrame(benchmark::State& bench) {
    EffectRunner runner;
    if (FAILED(runner.Open())) return bench.SkipWithError("no headless device");
    CEffectCube cube;
    if (!cube.Init()) return bench.SkipWithError("the cube did not start");
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    float t = 280.0f;
    for (auto _ : bench) {
        t += kStep;
        g_d3d_device->BeginScene();
        cube.RenderFaceEffects(t, 1024, world, D3DXVECTOR3(3, 3, -5));   // faces 0, 2, 5
        cube.RenderFaceEffects(t, 1024, world, D3DXVECTOR3(-3, -3, 5));  // faces 1, 3, 4
        for (bool& visible : cube.m_bFaceVisible) visible = true;
        cube.Draw(world);
        g_d3d_device->EndScene();
    }
}
BENCHMARK(BM_EffectCubeSixFacesInOneFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
BENCHMARK_MAIN();
