// dialect_table: the show drawn by the graphics layer on OpenGL ES (the WebGL 2 feature set)
// against OpenGL 3.3 core, in one run on this machine.
//   - frame times at 640x480 and 1920x1080, sampled every ten seconds over the show (each
//     after the frame a tenth of a second before it), medians and the ES / core ratio;
//   - GL calls per frame over the show, once a second: median and worst per dialect, and the
//     entry points most of them go to (a browser pays for each call crossing into JavaScript);
//   - the level drawn in batches (one draw per texture and lightmap in view) against face by
//     face: its draws, the frame's GL calls and the frame times at both sizes.
// The machine is shared: read the ratios first.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "Code/BSP/qx_Bsp.h"
#include "Platform/d3d9/Gl.h"
#include "Platform/d3d9/GlContext.h"
#include "Tools/showrun/ShowRunner.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kShowSeconds = 320;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool Open(ShowRunner& show, GlDialect dialect, UINT width, UINT height, bool faceByFace) {
    ShowOptions options;
    options.width = width;
    options.height = height;
    options.dialect = dialect;
    if (SUCCEEDED(show.Open(ShowFiles{}, options))) {
        show.Level().m_bDrawFaceByFace = faceByFace;
        return true;
    }
    std::fprintf(stderr, "dialect_table: the show does not open on %s\n", GlDialectName(dialect));
    return false;
}

// Milliseconds per frame, drawn to completion.
std::vector<double> FrameTimes(GlDialect dialect, UINT width, UINT height) {
    ShowRunner show;
    std::vector<double> times;
    if (!Open(show, dialect, width, height, false)) return times;
    for (int second = 5; second < kShowSeconds; second += 10) {
        const auto t = static_cast<float>(second);
        show.RenderFrame(t - 0.1f);
        glFinish();
        const auto start = Clock::now();
        show.RenderFrame(t);
        glFinish();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return times;
}

// The same moments drawn face by face and in batches, one after the other on one show, so
// that the machine's noise falls on both alike: {face by face, batched}.
std::pair<std::vector<double>, std::vector<double>> PairedFrameTimes(UINT width, UINT height) {
    ShowRunner show;
    std::pair<std::vector<double>, std::vector<double>> times;
    if (!Open(show, GlDialect::Core, width, height, false)) return times;
    for (int second = 5; second < kShowSeconds; second += 10) {
        for (const bool faceByFace : {true, false}) {
            show.Level().m_bDrawFaceByFace = faceByFace;
            const auto t = static_cast<float>(second);
            show.RenderFrame(t - 0.1f);
            glFinish();
            const auto start = Clock::now();
            show.RenderFrame(t);
            glFinish();
            (faceByFace ? times.first : times.second)
                .push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    return times;
}

struct CallFigures {
    std::vector<double> perFrame;
    std::vector<double> levelDraws;
    std::vector<std::uint64_t> perFunction = std::vector<std::uint64_t>(kGlFunctionCount);
};

CallFigures CountCalls(GlDialect dialect, bool faceByFace = false) {
    CallFigures figures;
    ShowRunner show;
    if (!Open(show, dialect, 640, 480, faceByFace)) return figures;
    for (int second = 0; second <= kShowSeconds; ++second) {
        ResetGlCallCounts();
        CountGlCalls(true);
        show.RenderFrame(static_cast<float>(second));
        CountGlCalls(false);
        std::uint64_t total = 0;
        for (int f = 0; f < kGlFunctionCount; ++f) {
            total += GlCallCounts()[f];
            figures.perFunction[static_cast<std::size_t>(f)] += GlCallCounts()[f];
        }
        figures.perFrame.push_back(static_cast<double>(total));
        figures.levelDraws.push_back(static_cast<double>(show.Level().m_nLevelDraws));
    }
    return figures;
}

void PrintTimes(const char* size, const std::vector<double>& core, const std::vector<double>& es) {
    const double c = Median(core), e = Median(es);
    std::printf("%-10s %12.2f %12.2f %10.2fx\n", size, c, e, c > 0 ? e / c : 0.0);
}

void PrintCalls(GlDialect dialect, const CallFigures& figures) {
    std::printf("%-5s median %.0f, worst %.0f calls per frame; most go to:\n", GlDialectName(dialect),
                Median(figures.perFrame),
                figures.perFrame.empty()
                    ? 0.0
                    : *std::max_element(figures.perFrame.begin(), figures.perFrame.end()));
    std::vector<std::pair<std::uint64_t, int>> ranked;
    std::uint64_t all = 0;
    for (int f = 0; f < kGlFunctionCount; ++f) {
        ranked.emplace_back(figures.perFunction[static_cast<std::size_t>(f)], f);
        all += figures.perFunction[static_cast<std::size_t>(f)];
    }
    std::sort(ranked.rbegin(), ranked.rend());
    for (std::size_t i = 0; i < 8 && i < ranked.size() && ranked[i].first > 0; ++i)
        std::printf("      %-28s %5.1f %%  (%.0f a frame)\n", GlFunctionName(static_cast<GlFunction>(ranked[i].second)),
                    all ? 100.0 * static_cast<double>(ranked[i].first) / static_cast<double>(all) : 0.0,
                    static_cast<double>(ranked[i].first) / static_cast<double>(figures.perFrame.size()));
}

}  // namespace

int main() {
    std::printf("The show on OpenGL ES (WebGL 2 set) against OpenGL 3.3 core\n\n");
    std::printf("%-10s %12s %12s %11s\n", "frame", "core ms", "es ms", "es / core");
    PrintTimes("640x480", FrameTimes(GlDialect::Core, 640, 480), FrameTimes(GlDialect::Es, 640, 480));
    PrintTimes("1920x1080", FrameTimes(GlDialect::Core, 1920, 1080),
               FrameTimes(GlDialect::Es, 1920, 1080));
    std::printf("\nGL calls per show frame (one frame a second over %d seconds)\n", kShowSeconds);
    const CallFigures core = CountCalls(GlDialect::Core);
    PrintCalls(GlDialect::Core, core);
    PrintCalls(GlDialect::Es, CountCalls(GlDialect::Es));

    std::printf("\nThe level in batches against face by face (core)\n");
    std::printf("%-30s %14s %14s %10s\n", "", "face by face", "batched", "ratio");
    const CallFigures single = CountCalls(GlDialect::Core, true);
    const auto row = [](const char* what, double before, double after) {
        std::printf("%-30s %14.2f %14.2f %9.2fx\n", what, before, after, before > 0 ? after / before : 0.0);
    };
    const auto worst = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    row("level draws a frame, median", Median(single.levelDraws), Median(core.levelDraws));
    row("level draws a frame, worst", worst(single.levelDraws), worst(core.levelDraws));
    row("GL calls a frame, median", Median(single.perFrame), Median(core.perFrame));
    row("GL calls a frame, worst", worst(single.perFrame), worst(core.perFrame));
    const auto small = PairedFrameTimes(640, 480);
    row("640x480 frame ms, median", Median(small.first), Median(small.second));
    const auto large = PairedFrameTimes(1920, 1080);
    row("1920x1080 frame ms, median", Median(large.first), Median(large.second));
    return 0;
}
