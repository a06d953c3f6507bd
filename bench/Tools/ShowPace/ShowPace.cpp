// show_pace: the native show's start-up and frame time on the headless device, one stretch
// of it at one size, for the browser benchmark to set beside the browser's figures.
//   show_pace WIDTHxHEIGHT FROM_SECONDS TO_SECONDS
// The frames are the moments FROM + i/30 s; the second before FROM is drawn first, untimed.
// A frame is timed from the start of its step (the level's frame and Present) until its
// drawing is done (one pixel read back), as the browser page times its own.
// Prints lines of "name value": main_epoch_ms (the wall clock as main began, in milliseconds
// since 1970, for a caller that timed the process's start), startup_ms (opening the show and
// drawing its first frame), frame_ms and frame_p90_ms (the median and 90th percentile of the
// timed frames), frames, and one "phase <ms> <name>" line per part of the start-up, in order:
// opening the display, each loading step, the first frame.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Tools/showrun/ShowRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The value below which `share` of the sorted values lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0.0;
    const auto rank = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(rank, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    const double mainEpochMs =
        std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    ShowOptions options;
    float from = 0.0f;
    float to = 0.0f;
    if (argc != 4 || std::sscanf(argv[1], "%ux%u", &options.width, &options.height) != 2 ||
        std::sscanf(argv[2], "%f", &from) != 1 || std::sscanf(argv[3], "%f", &to) != 1 || options.width < 16 ||
        options.height < 16 || options.width > 7680 || options.height > 4320 || !(from >= 0.0f) || !(to >= from) ||
        !(to <= 320.0f)) {
        std::fprintf(stderr, "usage: show_pace WIDTHxHEIGHT FROM_SECONDS TO_SECONDS (0 <= FROM <= TO <= 320)\n");
        return 2;
    }

    ShowRunner show;
    ArgbImage image;
    std::vector<std::pair<std::string, double>> phases;
    const auto start = Clock::now();
    auto phaseStart = start;
    options.onPhaseDone = [&](const std::string& phase) {
        phases.emplace_back(phase, MsSince(phaseStart));
        phaseStart = Clock::now();
    };
    if (FAILED(show.Open(ShowFiles{}, options)) || FAILED(show.RenderFrame(from, &image))) {
        std::fprintf(stderr, "show_pace: the show did not load\n");
        return 1;
    }
    phases.emplace_back("first frame", MsSince(phaseStart));
    const double startupMs = MsSince(start);

    constexpr int kWarmupFrames = 30;
    std::vector<double> frames;
    for (int i = -kWarmupFrames; from + static_cast<float>(i) / 30.0f <= to; ++i) {
        const float t = std::max(0.0f, from + static_cast<float>(i) / 30.0f);
        const auto frameStart = Clock::now();
        show.RenderFrame(t);
        show.Device()->Present(nullptr, nullptr, nullptr, nullptr);
        WaitForDrawing(show.Device());
        if (i >= 1) frames.push_back(MsSince(frameStart));
    }
    std::sort(frames.begin(), frames.end());
    std::printf("main_epoch_ms %.3f\n", mainEpochMs);
    std::printf("startup_ms %.2f\n", startupMs);
    std::printf("frame_ms %.2f\n", Percentile(frames, 0.5));
    std::printf("frame_p90_ms %.2f\n", Percentile(frames, 0.9));
    std::printf("frames %zu\n", frames.size());
    for (const auto& [name, ms] : phases) std::printf("phase %.3f %s\n", ms, name.c_str());
    return 0;
}
