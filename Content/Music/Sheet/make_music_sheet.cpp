// Draws the picture of the finished sound track: decodes the MP3 the way the show plays it,
// measures its loudness and writes the sheet. Prints the figures it measured, section by
// section.
//   make_music_sheet <track.mp3> <sheet.png>

#include <cstdio>
#include <string>
#include <vector>

#include "Content/Art/Encode.h"
#include "Content/Music/Sections.h"
#include "Content/Music/Sheet/MusicSheet.h"
#include "Platform/sound/Mp3Decoder.h"

namespace {

// Reads interleaved 16-bit stereo in blocks of 65536 frames until Read returns 0, scaling by
// 1/32768 into -1 .. just under 1. Fails when the decoder cannot be created or no frame comes out.
bool Decode(const char* path, std::vector<float>& left, std::vector<float>& right, std::string& error) {
    auto decoder = sound::Mp3Decoder::FromFile(path, error);
    if (!decoder) return false;
    std::vector<std::int16_t> block(2 * 65536);
    while (const std::size_t frames = decoder->Read(block.data(), block.size() / 2)) {
        for (std::size_t i = 0; i < frames; ++i) {
            left.push_back(block[2 * i] / 32768.0f);
            right.push_back(block[2 * i + 1] / 32768.0f);
        }
    }
    if (left.empty()) error = "no sound in the stream";
    return !left.empty();
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 for wrong usage, 1 when decoding or writing fails.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <track.mp3> <sheet.png>\n", argv[0]);
        return 2;
    }
    std::vector<float> left, right;
    std::string error;
    if (!Decode(argv[1], left, right, error)) {
        std::fprintf(stderr, "make_music_sheet: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Loudness needs both channels, so it is measured before they are folded to mono and released.
    const music::TrackFigures figures = music::MeasureTrack(left, right, sound::kOutputRate);
    std::vector<float> mono(left.size());
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (left[i] + right[i]);
    left = {};
    right = {};
    // One spectrogram column per pixel of the time axis, kHop samples apart. Starting at kHop / 2
    // centres column k on the middle of pixel k's samples: at 44,100 Hz kHop is 8820 and column 0
    // is centred on sample 4410.
    constexpr std::size_t kHop = sound::kOutputRate / music::kSheetPixelsPerSecond;
    const music::Spectrogram spectrogram =
        music::MakeSpectrogram(mono, sound::kOutputRate, kHop / 2, mono.size(), kHop, 4096, 300, 30.0, 16000.0);
    const art::Image sheet = music::DrawMusicSheet(spectrogram, figures, music::ShowLandmarks());
    // Nothing is printed to stdout unless the sheet was written.
    if (!art::WriteFile(argv[2], art::EncodePng(sheet, false))) {
        std::fprintf(stderr, "make_music_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("make_music_sheet: %.2f LUFS integrated, range %.1f LU, true peak %.2f dBTP; loudest 10 s "
                "%.1f LUFS at %.0f s, quietest %.1f LUFS at %.0f s\n",
                figures.integratedLufs, figures.rangeLu, figures.truePeakDb, figures.loudest.lufs,
                figures.loudest.start, figures.quietest.lufs, figures.quietest.start);
    // One line per section: where it starts, its name and the loudness of its stretch.
    for (std::size_t i = 0; i < music::kSectionCount; ++i)
        std::printf("  %6.1f s  %-14s %6.1f LUFS\n", music::SectionStart(i),
                    std::string(music::Sections()[i].name).c_str(), figures.sectionLufs[i]);
    return 0;
}
