// The dispatcher's share of a show frame at 1920x1080: whole frames while the butterfly flies
// and the plaques write themselves in, the same frames with the butterfly taken out, whole
// frames while the cube spins (its six particle shows rendered as they face the eye), and the
// dispatcher's own calls alone (the butterfly, or the cube's faces and the fade) against the
// same scene without them. Each frame is read back so that its drawing has really finished.

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "Code/BSP/LevelPlatform.h"
#include "bench/Code/BSP/BenchShow.h"

namespace {

using benchshow::BenchShow;
using benchshow::Show;

// Moments of the butterfly's flight, one a second; moments of the cube, one every two seconds
// from its growth to the fade.
std::vector<float> FlightTimes() {
    std::vector<float> times;
    for (int k = 1; k <= 16; ++k) times.push_back(static_cast<float>(k) + 0.25f);
    return times;
}
std::vector<float> CubeTimes() {
    std::vector<float> times;
    for (int k = 0; k < 17; ++k) times.push_back(276.25f + 2.0f * static_cast<float>(k));
    return times;
}

BenchShow* OpenShow(benchmark::State& state) {
    BenchShow& b = Show();
    if (!b.open) {
        state.SkipWithError("no headless device or level");
        return nullptr;
    }
    return &b;
}

void FlightFrames(benchmark::State& state, bool withButterfly) {
    BenchShow* b = OpenShow(state);
    if (!b) return;
    CEffectDispatch& dispatch = b->show.Level().m_effectDispatch;
    CSkinMesh9* butterfly = dispatch.m_pButterfly;
    if (!withButterfly) dispatch.m_pButterfly = nullptr;
    const std::vector<float> times = FlightTimes();
    ArgbImage image;
    for (float t : times) b->show.RenderFrame(t, &image);  // warm
    std::size_t k = 0;
    for (auto _ : state) {
        b->show.RenderFrame(times[k++ % times.size()]);
        ReadBackBuffer(b->show.Device(), &image);
    }
    dispatch.m_pButterfly = butterfly;
    state.SetLabel(b->levelName + (butterfly ? "" : ", no butterfly in this show"));
}

void BM_ShowFrameButterfly1080p(benchmark::State& state) { FlightFrames(state, true); }
void BM_ShowFrameButterflyOut1080p(benchmark::State& state) { FlightFrames(state, false); }

// The dispatcher's calls of one frame on their own, in a scene of their own with the camera
// of that moment: Update, the text states of the three plaques, Draw. The baseline does the
// same scene (camera, clear, the level's projection, read-back) without the dispatcher.
void DispatcherScenes(benchmark::State& state, const std::vector<float>& times,
                      bool withDispatcher) {
    BenchShow* b = OpenShow(state);
    if (!b) return;
    QX_BSP& level = b->show.Level();
    CEffectDispatch& dispatch = level.m_effectDispatch;
    IDirect3DDevice9* device = b->show.Device();
    std::vector<int> plaques;
    for (int i = 0; i < level.m_nTextures; ++i)
        if (level.m_TextureIsButterflyText.IsSet(i)) plaques.push_back(i);
    ArgbImage image;
    for (float t : times) b->show.RenderFrame(t, &image);  // warm
    std::size_t k = 0;
    for (auto _ : state) {
        const float t = times[k++ % times.size()];
        b->show.SetTime(t);
        level.m_camera.Update(0);
        const D3DXVECTOR3 eye = level.m_camera.m_vPos + level.m_camera.m_vBeatOffset;
        device->BeginScene();
        if (withDispatcher) dispatch.Update(t, 1024, eye);
        level.m_camera.SetViewTransform();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x007F7F7F, 1.0f, 0);
        level.m_pBeginRender->Apply();
        if (withDispatcher) {
            for (int i : plaques) {
                dispatch.BeginTextState(t, i);
                dispatch.EndTextState(t, i);
            }
        }
        level.m_pEndRender->Apply();
        if (withDispatcher) dispatch.Draw(t, 1024);
        device->EndScene();
        ReadBackBuffer(device, &image);
    }
    state.SetLabel(b->levelName + (dispatch.HasButterfly() ? "" : ", no butterfly in this show"));
}

void BM_DispatcherFlight1080p(benchmark::State& state) {
    DispatcherScenes(state, FlightTimes(), true);
}
void BM_DispatcherFlightBaseline1080p(benchmark::State& state) {
    DispatcherScenes(state, FlightTimes(), false);
}
void BM_DispatcherCube1080p(benchmark::State& state) { DispatcherScenes(state, CubeTimes(), true); }
void BM_DispatcherCubeBaseline1080p(benchmark::State& state) {
    DispatcherScenes(state, CubeTimes(), false);
}

// Whole frames while the cube spins in view.
void BM_ShowFrameCube1080p(benchmark::State& state) {
    BenchShow* b = OpenShow(state);
    if (!b) return;
    const std::vector<float> times = CubeTimes();
    ArgbImage image;
    for (float t : times) b->show.RenderFrame(t, &image);  // warm
    std::size_t k = 0;
    for (auto _ : state) {
        b->show.RenderFrame(times[k++ % times.size()]);
        ReadBackBuffer(b->show.Device(), &image);
    }
    state.SetLabel(b->levelName);
}

}  // namespace

BENCHMARK(BM_ShowFrameButterfly1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShowFrameButterflyOut1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShowFrameCube1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DispatcherFlight1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DispatcherFlightBaseline1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DispatcherCube1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DispatcherCubeBaseline1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
