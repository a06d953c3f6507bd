// show_table: what the show costs, in one table from one run on this machine.
//   - loading, from start to the first frame, against its unavoidable parts (reading the
//     level, decoding every image once, opening the music);
//   - frame times sampled once a second over all 320 seconds at 640x480 and 1920x1080;
//   - where a frame's time goes: the exhibits' refresh, the presentation (read-back on this
//     headless device) and the rest (level, dispatcher);
//   - capture throughput (frames written as PNG) against plain headless rendering;
//   - the process's peak memory and the executable's size.
// Figures are medians unless named otherwise; the machine is shared, so read ratios first.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Code/BSP/MP3PlyBk.h"
#include "Code/BSP/qx_Bsp.h"
#include "Content/Level/BspFile.h"
#include "Platform/d3dx/d3dx9tex.h"
#include "Tools/capture/FrameWriter.h"
#include "Tools/showrun/ShowRunner.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double TimeMs(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return MsSince(start);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in ? static_cast<std::streamoff>(in.tellg()) : 0), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void Row(const char* what, double value, const char* unit, const char* note = "") {
    std::printf("  %-46s %12.2f %-6s %s\n", what, value, unit, note);
}

// Decodes every picture the build generated into a texture once.
double DecodeEveryImage(IDirect3DDevice9* device, int* count) {
    std::vector<std::string> images;
    for (const auto& entry : fs::recursive_directory_iterator(HAVRENNA_DATA_DIR)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && (ext == ".jpg" || ext == ".tga" || ext == ".png" || ext == ".dds"))
            images.push_back(ReadFile(entry.path()));
    }
    *count = static_cast<int>(images.size());
    return TimeMs([&] {
        for (const std::string& bytes : images) {
            IDirect3DTexture9* texture = nullptr;
            if (SUCCEEDED(D3DXCreateTextureFromFileInMemory(device, bytes.data(), static_cast<UINT>(bytes.size()),
                                                            &texture)))
                texture->Release();
        }
    });
}

struct FrameFigures {
    std::vector<double> frame, withoutExhibits, present;
};

// One frame a second over the whole show; at a quarter of the moments the same frame again
// with the exhibits detached, and the read-back alone.
FrameFigures SampleShow(ShowRunner& show) {
    FrameFigures f;
    QX_BSP& level = show.Level();
    ArgbImage image;
    for (int second = 0; second <= 320; ++second) {
        const auto t = static_cast<float>(second);
        f.frame.push_back(TimeMs([&] { show.RenderFrame(t, &image); }));
        if (second % 4 != 0) continue;
        f.present.push_back(TimeMs([&] { ReadBackBuffer(show.Device(), &image); }));
        Effect_Base* bound[CEffectMgr::kMaxTextures];
        std::copy(std::begin(level.m_effectMgr.m_pTextureEffect), std::end(level.m_effectMgr.m_pTextureEffect), bound);
        std::fill(std::begin(level.m_effectMgr.m_pTextureEffect), std::end(level.m_effectMgr.m_pTextureEffect), nullptr);
        f.withoutExhibits.push_back(TimeMs([&] { show.RenderFrame(t, &image); }));
        std::copy(bound, bound + CEffectMgr::kMaxTextures, level.m_effectMgr.m_pTextureEffect);
    }
    return f;
}

}  // namespace

int main() {
    std::printf("The show's costs on this machine (headless, Mesa llvmpipe)\n\n");

    // Loading.
    ShowRunner show;
    ShowOptions options;
    options.width = 640;
    options.height = 480;
    const double loadMs = TimeMs([&] { show.Open(ShowFiles{}, options); });
    if (!show.Device()) {
        std::fprintf(stderr, "show_table: the show did not load\n");
        return 1;
    }
    level::BspFile bsp;
    std::string error;
    const std::string levelBytes = ReadFile(fs::path(HAVRENNA_DATA_DIR) / "redesign_v3.bsp");
    const double levelMs = TimeMs([&] { level::ReadBsp(levelBytes.data(), levelBytes.size(), bsp, error); });
    int images = 0;
    const double imagesMs = DecodeEveryImage(show.Device(), &images);
    const double musicMs = TimeMs([] {
        CMP3Playback music;
        music.Load(nullptr);
    });
    std::printf("Loading\n");
    Row("start to first frame (no one-second pause)", loadMs, "ms");
    Row("  reading and checking the level", levelMs, "ms");
    char note[64];
    std::snprintf(note, sizeof note, "(%d images)", images);
    Row("  decoding every image once", imagesMs, "ms", note);
    Row("  opening the music", musicMs, "ms");
    Row("loading / those parts together", loadMs / (levelMs + imagesMs + musicMs), "x",
        "(the images here are all of build/data, more than the show loads)");

    // Frames at two sizes.
    FrameFigures small = SampleShow(show);
    show.Close();
    options.width = 1920;
    options.height = 1080;
    show.Open(ShowFiles{}, options);
    FrameFigures large = SampleShow(show);

    std::printf("\nFrames, one a second over 320 s\n");
    Row("640x480 median frame", Median(small.frame), "ms");
    Row("640x480 worst frame", Worst(small.frame), "ms");
    Row("1920x1080 median frame", Median(large.frame), "ms");
    Row("1920x1080 worst frame", Worst(large.frame), "ms");
    const double frame = Median(large.frame), bare = Median(large.withoutExhibits), present = Median(large.present);
    std::printf("\nWhere a 1920x1080 frame goes (medians over every fourth second)\n");
    Row("exhibits refreshed (frame - frame without)", frame - bare, "ms");
    Row("presentation (read-back)", present, "ms");
    Row("level and dispatcher (the rest)", bare - present, "ms");
    Row("frame with exhibits / without", bare > 0 ? frame / bare : 0, "x");

    // Capture throughput: the same frames written as PNG files.
    const fs::path folder = fs::temp_directory_path() / "show_table_frames";
    fs::create_directories(folder);
    ArgbImage image;
    constexpr int kFrames = 60;
    const double plainMs = TimeMs([&] {
        for (int i = 0; i < kFrames; ++i) show.RenderFrame(100.0f + static_cast<float>(i) / 30.0f, &image);
    });
    const double captureMs = TimeMs([&] {
        FrameWriter writer;  // as the capture tool writes its frames: encoded beside the drawing
        for (int i = 0; i < kFrames; ++i) {
            show.RenderFrame(100.0f + static_cast<float>(i) / 30.0f, &image);
            writer.Write(image, (folder / ("frame_" + std::to_string(i) + ".png")).string());
        }
        writer.Finish();
    });
    fs::remove_all(folder);
    std::printf("\nCapture at 1920x1080, %d frames\n", kFrames);
    Row("plain headless rendering", kFrames * 1000.0 / plainMs, "fps");
    Row("rendering and writing PNG frames", kFrames * 1000.0 / captureMs, "fps");
    Row("capture / plain throughput", plainMs / captureMs, "x", "(goal >= 0.8)");

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::error_code ec;
    const auto programBytes = fs::file_size(HAVRENNA_PROGRAM, ec);
    std::printf("\nMemory and size\n");
    Row("peak memory of this process (show at 1080p)", static_cast<double>(usage.ru_maxrss) / 1024.0, "MB");
    Row("havrenna executable", ec ? 0.0 : static_cast<double>(programBytes) / (1024.0 * 1024.0), "MB");
    return 0;
}
