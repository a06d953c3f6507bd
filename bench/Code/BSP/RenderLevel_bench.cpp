// The level's frame at 1920x1080 from points along the camera path: the visibility pass on
// its own, and the whole RenderLevel with the faces it drew. A counting allocator shows that
// a frame allocates nothing once warm.
//
// The level is the show of BenchShow.h: the museum when the data folder holds it.

#include <benchmark/benchmark.h>

#include <atomic>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/Code/BSP/BenchShow.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// The replacements pair malloc with free; the compiler cannot see that new and delete here are
// one matched pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using benchshow::BenchShow;
using benchshow::Show;

void BM_VisibilityPass(benchmark::State& state) {
    BenchShow& b = Show();
    if (!b.open) {
        state.SkipWithError("no headless device or level");
        return;
    }
    QX_BSP& level = b.show.Level();
    std::size_t k = 0;
    long long marked = 0;
    for (auto _ : state) {
        b.show.SetTime(b.times[k++ % b.times.size()]);
        level.m_camera.Update(0);
        const D3DXVECTOR3 eye = level.m_camera.m_vPos + level.m_camera.m_vBeatOffset;
        level.m_frustum.ExtractPlanes(level.m_camera.m_matFrustumView);
        level.MarkVisibleFaces(D3DXVECTOR3(eye.x, eye.y, -eye.z));
        benchmark::DoNotOptimize(level.m_FaceVisible.GetWords());
        for (int w = 0; w < level.m_FaceVisible.GetWordCount(); ++w)
            marked += std::popcount(level.m_FaceVisible.GetWords()[w]);
    }
    state.counters["faces_marked"] =
        benchmark::Counter(static_cast<double>(marked), benchmark::Counter::kAvgIterations);
    state.counters["faces_total"] = level.m_nFaces;
    state.SetLabel(b.levelName);
}

// RenderLevel, then the frame read back so the frame's drawing has really finished.
void BM_RenderLevel1080p(benchmark::State& state) {
    BenchShow& b = Show();
    if (!b.open) {
        state.SkipWithError("no headless device or level");
        return;
    }
    QX_BSP& level = b.show.Level();
    ArgbImage image;
    for (float t : b.times) b.show.RenderFrame(t, &image);  // warm: shaders, textures, the image
    std::size_t k = 0;
    long long drawn = 0, allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        b.show.RenderFrame(b.times[k++ % b.times.size()]);
        allocations += g_allocations.load() - before;
        drawn += level.m_nDrawnFaces;
        ReadBackBuffer(b.show.Device(), &image);
    }
    state.counters["faces_drawn"] =
        benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetLabel(b.levelName);
}

// The read-back alone, to subtract from the frame above.
void BM_ReadBack1080p(benchmark::State& state) {
    BenchShow& b = Show();
    if (!b.open) {
        state.SkipWithError("no headless device or level");
        return;
    }
    ArgbImage image;
    for (auto _ : state) ReadBackBuffer(b.show.Device(), &image);
}

}  // namespace

BENCHMARK(BM_VisibilityPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderLevel1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBack1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
