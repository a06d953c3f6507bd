// The level's frame at 1920x1080 from points along the camera path: the visibility pass on
// its own, and the whole RenderLevel with the faces it drew. A counting allocator shows that
// a frame allocates nothing once warm.
//
// The level is the museum from the data folder when it has been built (with its camera
// path), else a compiled gallery grid with a path along its rooms.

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

#include "Code/BSP/qx_Bsp.h"
#include "Content/Art/Encode.h"
#include "Content/Level/Compiler.h"
#include "Content/Level/SampleLevels.h"
#include "Platform/system/Resources.h"
#include "Tools/showrun/ShowRunner.h"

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

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A walk along the gallery's first row of rooms at eye height, looking ahead.
std::vector<float> GalleryPath() {
    std::vector<float> floats;
    const int points = 36;
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < points; ++i) {
            const float x = 100.0f + 70.0f * static_cast<float>(i) + (half ? 400.0f : 0.0f);
            const float sway = (i % 4 < 2 ? 60.0f : -60.0f) * static_cast<float>(half);
            floats.insert(floats.end(),
                          {x, 96.0f, 288.0f + sway});  // render space: (x, height, file y)
        }
    return floats;
}

struct BenchShow {
    fs::path folder;
    std::string levelName;
    ShowRunner show;
    std::vector<float> times;
    bool open = false;

    BenchShow() {
        const fs::path data = HAVRENNA_DATA_DIR;
        ShowFiles files;
        std::string level, camera, beats, butterfly;
        folder = fs::temp_directory_path() / "havrenna-level-bench";
        fs::create_directories(folder);
        beats = (folder / "beats.txt").string();
        WriteFile(beats, "1000 0 1", 8);
        const std::vector<float> still(24, 0.0f);
        butterfly = (folder / "butterfly.path").string();
        WriteFile(butterfly, still.data(), still.size() * sizeof(float));
        if (fs::exists(data / "redesign_v3.bsp") && fs::exists(data / "camera.path")) {
            levelName = "museum";
            level = (data / "redesign_v3.bsp").string();
            camera = (data / "camera.path").string();
            fs::current_path(data);  // its textures and the substitute image lie beside it
            std::ifstream in(data / "NOTEX.JPG", std::ios::binary | std::ios::ate);
            std::string notex(
                static_cast<std::size_t>(in ? static_cast<std::streamoff>(in.tellg()) : 0), '\0');
            in.seekg(0);
            in.read(notex.data(), static_cast<std::streamsize>(notex.size()));
            RegisterStoreItem(RT_RCDATA, "NOTEX.JPG", notex.data(),
                              static_cast<DWORD>(notex.size()));
        } else {
            levelName = "gallery 5x4";
            std::vector<std::uint8_t> bsp;
            level::CompileReport report;
            std::string error;
            if (!level::CompileLevel(level::MakeGalleryGrid({}), bsp, report, error)) return;
            level = (folder / "gallery.bsp").string();
            WriteFile(level, bsp.data(), bsp.size());
            const std::vector<float> path = GalleryPath();
            camera = (folder / "camera.path").string();
            WriteFile(camera, path.data(), path.size() * sizeof(float));
            const art::Bytes jpeg = art::EncodeJpeg(art::Image(64, 64, art::Hex(0xC0B090)), 90);
            RegisterStoreItem(RT_RCDATA, "NOTEX.JPG", jpeg.data(), static_cast<DWORD>(jpeg.size()));
            fs::current_path(folder);
        }
        files.level = level.c_str();
        files.cameraPath = camera.c_str();
        files.beats = beats.c_str();
        files.butterflyPath = butterfly.c_str();
        ShowOptions options;
        options.width = 1920;
        options.height = 1080;
        if (FAILED(show.Open(files, options))) return;
        // Sixteen moments spread over the path (the last three points only shape its end).
        const int points = show.Level().m_camera.m_posPath.m_nPoints;
        const float span = static_cast<float>(points > 4 ? points - 3 : 1);
        const float end = span < 320.0f ? span : 320.0f;
        for (int k = 0; k < 16; ++k) times.push_back(end * (static_cast<float>(k) + 0.5f) / 16.0f);
        open = true;
    }
};

BenchShow& Show() {
    static BenchShow show;
    return show;
}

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
