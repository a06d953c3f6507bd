// Builds the sound track and its beat script: renders the score, brings it to the target
// loudness, encodes it to MP3 and writes both files. Prints what it measured and how long
// each step took.
//   make_music <track.mp3> <beat-script.txt>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "Content/Music/Arrangement.h"
#include "Content/Music/Mp3Encoder.h"
#include "Content/Music/Score.h"

namespace {

// Truncates and writes in one go; a file that fails to open leaves the stream failed, so the write
// does nothing and false comes back.
bool WriteFile(const char* path, const void* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

// Seconds elapsed on the monotonic clock since `start`.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 for wrong usage, 1 when encoding or writing fails.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <track.mp3> <beat-script.txt>\n", argv[0]);
        return 2;
    }
    constexpr double kTargetLufs = -14.0;
    constexpr int kBitRate = 192;

    const auto start = std::chrono::steady_clock::now();
    music::MasterReport report;
    // RenderTrack fills `report` with the figures printed at the end: loudness, peak and how hard
    // the limiter worked.
    const music::StereoBuffer master = music::RenderTrack(kTargetLufs, report);
    const double renderSeconds = SecondsSince(start);

    const auto encodeStart = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> mp3;
    std::string error;
    if (!music::EncodeMp3(master, kBitRate, mp3, error)) {
        std::fprintf(stderr, "make_music: %s\n", error.c_str());
        return 1;
    }
    const double encodeSeconds = SecondsSince(encodeStart);

    // Files are written only after encoding succeeded; if the track cannot be written, the
    // short-circuit skips the script.
    const std::string script = music::BeatScriptText();
    if (!WriteFile(argv[1], mp3.data(), mp3.size()) ||
        !WriteFile(argv[2], script.data(), script.size())) {
        std::fprintf(stderr, "make_music: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    // Track length is frames over kSampleRate; the total also covers building the script and
    // writing both files.
    std::printf(
        "make_music: %.1f s of sound, %.2f LUFS, peak %.2f dBFS, limiter at most %.1f dB and "
        "%.1f s over 1 dB; %zu MP3 bytes, %zu script bytes; synthesis %.2f s, encoding %.2f s, "
        "total %.2f s\n",
        static_cast<double>(master.Frames()) / music::kSampleRate, report.loudnessLufs,
        music::GainToDb(report.peak), report.limiterDeepestDb, report.limiterSecondsOverOneDb,
        mp3.size(), script.size(), renderSeconds, encodeSeconds,
        SecondsSince(start));
    return 0;
}
