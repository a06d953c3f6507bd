// show_pace: the native show's start-up and frame time on the headless device, one stretch
// of it at one size, for the browser benchmark to set beside the browser's figures.
//   show_pace WIDTHxHEIGHT FROM_SECONDS TO_SECONDS
// Prints two lines of "name value": startup_ms (opening the show and drawing its first frame)
// and frame_ms (the median of the frames from..to at 30 a second, each drawn and read back).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Tools/showrun/ShowRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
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
    const auto start = Clock::now();
    if (FAILED(show.Open(ShowFiles{}, options)) || FAILED(show.RenderFrame(from, &image))) {
        std::fprintf(stderr, "show_pace: the show did not load\n");
        return 1;
    }
    const double startupMs = MsSince(start);

    std::vector<double> frames;
    for (int i = 1; from + static_cast<float>(i) / 30.0f <= to; ++i) {
        const auto frameStart = Clock::now();
        show.RenderFrame(from + static_cast<float>(i) / 30.0f, &image);
        frames.push_back(MsSince(frameStart));
    }
    std::sort(frames.begin(), frames.end());
    std::printf("startup_ms %.2f\n", startupMs);
    std::printf("frame_ms %.2f\n", frames.empty() ? 0.0 : frames[frames.size() / 2]);
    return 0;
}
