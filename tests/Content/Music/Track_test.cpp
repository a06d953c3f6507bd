// Checks on the generated sound track as a player hears it: decoded with the same decoder the
// show uses, from the file the build wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Content/Music/Loudness.h"
#include "Content/Music/Score.h"
#include "Content/Music/Sections.h"
#include "Content/Music/Sheet/Spectrum.h"
#include "Content/Music/Sheet/TrackFigures.h"
#include "Platform/sound/Mp3Decoder.h"

namespace {

std::string DataPath(const char* name) {
    const char* dir = std::getenv("HAVRENNA_DATA_DIR");
    return std::string(dir ? dir : "data") + "/" + name;
}

std::vector<char> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The whole track decoded once for every test of this file.
class Track : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_mp3 = ReadFile(DataPath("zeltin.mp3"));
        std::string error;
        auto decoder = sound::Mp3Decoder::FromMemory(s_mp3.data(), s_mp3.size(), error);
        if (!decoder) return;
        s_length = decoder->LengthFrames();
        s_pcm.resize(static_cast<std::size_t>(s_length + 4096) * 2);
        s_decoded = decoder->Read(s_pcm.data(), s_pcm.size() / 2);
        s_pcm.resize(s_decoded * 2);
        s_left.resize(s_decoded);
        s_right.resize(s_decoded);
        for (std::size_t i = 0; i < s_decoded; ++i) {
            s_left[i] = Sample(i, 0);
            s_right[i] = Sample(i, 1);
        }
        s_figures = music::MeasureTrack(s_left, s_right, sound::kOutputRate);
    }
    void SetUp() override { ASSERT_FALSE(s_pcm.empty()) << "no decodable " << DataPath("zeltin.mp3"); }

    static float Sample(std::size_t frame, int channel) { return s_pcm[frame * 2 + channel] / 32768.0f; }

    static std::vector<char> s_mp3;
    static std::vector<std::int16_t> s_pcm;
    static std::vector<float> s_left, s_right;
    static std::int64_t s_length;
    static std::size_t s_decoded;
    static music::TrackFigures s_figures;
};
std::vector<char> Track::s_mp3;
std::vector<std::int16_t> Track::s_pcm;
std::vector<float> Track::s_left, Track::s_right;
std::int64_t Track::s_length = 0;
std::size_t Track::s_decoded = 0;
music::TrackFigures Track::s_figures;

// Finds sharp attacks: 5 ms hops of high-passed energy, an onset where a hop is far louder than
// the loudest of the 40 ms before it. Each onset is placed on the first sample of its hop pair
// that reaches a third of the pair's largest step.
std::vector<double> DetectOnsets(const std::vector<float>& mono, double startSeconds) {
    constexpr std::size_t kHop = 220;
    constexpr std::size_t kLookBack = 8;
    constexpr double kRiseDb = 12.0;
    constexpr std::size_t kMinSpacing = 60;  // 300 ms
    std::vector<double> energyDb;
    for (std::size_t first = 1; first + kHop <= mono.size(); first += kHop) {
        double energy = 0.0;
        for (std::size_t i = first; i < first + kHop; ++i) {
            const double step = mono[i] - mono[i - 1];
            energy += step * step;
        }
        energyDb.push_back(10.0 * std::log10(energy + 1e-10));
    }
    std::vector<double> onsets;
    std::size_t last = 0;
    for (std::size_t k = kLookBack; k < energyDb.size(); ++k) {
        const double before = *std::max_element(energyDb.begin() + static_cast<long>(k - kLookBack),
                                                energyDb.begin() + static_cast<long>(k));
        if (energyDb[k] - before < kRiseDb || (!onsets.empty() && k - last < kMinSpacing)) continue;
        const std::size_t first = 1 + (k - 1) * kHop;
        const std::size_t end = std::min(mono.size(), first + 2 * kHop);
        double largest = 0.0;
        for (std::size_t i = first; i < end; ++i) largest = std::max(largest, std::fabs(double(mono[i] - mono[i - 1])));
        std::size_t at = first;
        while (at < end && std::fabs(double(mono[at] - mono[at - 1])) < largest / 3.0) ++at;
        onsets.push_back(startSeconds + static_cast<double>(at) / sound::kOutputRate);
        last = k;
    }
    return onsets;
}

}  // namespace

TEST_F(Track, LastsThreeHundredTwentySecondsWithinOneFrame) {
    constexpr std::int64_t kExpected = 320 * sound::kOutputRate;
    constexpr std::int64_t kMp3Frame = 1152;
    EXPECT_LE(std::llabs(s_length - kExpected), kMp3Frame) << s_length;
    EXPECT_EQ(static_cast<std::int64_t>(s_decoded), s_length);
}

TEST_F(Track, IsAConstantBitRateStreamOfTheExpectedSize) {
    // 192 kbit/s over 320 s, plus the information frame and the last partial frame.
    EXPECT_NEAR(static_cast<double>(s_mp3.size()), 192000.0 / 8.0 * 320.0, 10000.0);
    // The information frame names itself "Info" (constant rate) and carries LAME's header.
    const std::string head(s_mp3.begin(), s_mp3.begin() + 400);
    EXPECT_NE(head.find("Info"), std::string::npos);
    EXPECT_NE(head.find("LAME"), std::string::npos);
}

TEST_F(Track, NeverClipsAndIsAtTheTargetLoudness) {
    int peak = 0;
    for (std::int16_t sample : s_pcm) peak = std::max(peak, std::abs(int(sample)));
    EXPECT_LT(peak, 32767 * 95 / 100) << "peak sample " << peak;
    EXPECT_NEAR(s_figures.integratedLufs, -14.0, 0.5);
    // Between the samples too, as a converter plays them back.
    EXPECT_LE(s_figures.truePeakDb, -1.0);
}

// The dynamics a listener hears: quiet and loud parts far apart, the breakdown well under the
// grooves on either side of it.
TEST_F(Track, HasTheDynamicsOfAnArc) {
    EXPECT_GE(s_figures.rangeLu, 5.0);
    EXPECT_GE(s_figures.loudest.lufs - s_figures.quietest.lufs, 6.0)
        << "loudest 10 s at " << s_figures.loudest.start << ", quietest at " << s_figures.quietest.start;
    const std::vector<double> hits = music::BreakdownHitTimes();
    const double breakdown = music::StretchLufs(s_figures.shortTerm, hits.front(), hits.back() + 0.5);
    const std::size_t index = music::SectionAt(hits.front());
    // The groove before is the section the breakdown cuts off; the one after is the first
    // with the whole band back.
    const double before = s_figures.sectionLufs[index - 1];
    std::size_t after = index + 1;
    while (after < music::kSectionCount && music::Sections()[after].lead == music::Lead::NoLead) ++after;
    ASSERT_LT(after, music::kSectionCount);
    EXPECT_GE(before - breakdown, 6.0) << music::Sections()[index - 1].name;
    EXPECT_GE(s_figures.sectionLufs[after] - breakdown, 6.0) << music::Sections()[after].name;
    // The track opens quietly and is loudest with the cube.
    EXPECT_LT(s_figures.sectionLufs.front(), s_figures.integratedLufs - 8.0);
    EXPECT_GE(s_figures.loudest.start, music::SectionStart(music::SectionAt(275.2)) - 1.0);
}

// Every planned section boundary is heard where it is planned: the sound of the half bar after
// it differs from the half bar before it more there than a beat or more either side. (Half
// bars, so that a one-bar fill leading into a section reads as part of the way in.)
TEST_F(Track, SectionsChangeWithinABeatOfTheirPlannedStart) {
    std::vector<float> mono(s_decoded);
    for (std::size_t i = 0; i < s_decoded; ++i) mono[i] = 0.5f * (s_left[i] + s_right[i]);
    constexpr std::size_t kHop = sound::kOutputRate / 20;  // 50 ms
    const music::Spectrogram spectrum =
        music::MakeSpectrogram(mono, sound::kOutputRate, 0, mono.size(), kHop, 2048, 16, 40.0, 16000.0);
    // The mean spectrum, in dB, of the half bar starting at hop `from`.
    constexpr std::size_t kHalfBarHops = 16;
    auto halfBarSpectrum = [&](std::size_t from) {
        std::vector<double> mean(spectrum.bands, 0.0);
        for (std::size_t k = from; k < from + kHalfBarHops; ++k)
            for (std::size_t b = 0; b < spectrum.bands; ++b) mean[b] += std::max(-90.0f, spectrum.columns[k][b]) / double(kHalfBarHops);
        return mean;
    };
    auto change = [&](std::size_t split) {
        const std::vector<double> a = halfBarSpectrum(split - kHalfBarHops), b = halfBarSpectrum(split);
        double sum = 0.0;
        for (std::size_t band = 0; band < a.size(); ++band) sum += std::fabs(a[band] - b[band]);
        return sum / static_cast<double>(a.size());
    };
    for (std::size_t i = 1; i < music::kSectionCount; ++i) {
        const double planned = music::SectionStart(i);
        const auto at = static_cast<std::size_t>(std::lround(planned * 20.0));
        // Looked for over two beats either side, found within one.
        std::size_t strongest = at - kHalfBarHops;
        for (std::size_t split = at - kHalfBarHops; split <= at + kHalfBarHops; ++split)
            if (change(split) > change(strongest)) strongest = split;
        EXPECT_NEAR(static_cast<double>(strongest) / 20.0, planned, music::kBeatSeconds)
            << music::Sections()[i].name;
        EXPECT_GE(change(strongest), 2.0) << music::Sections()[i].name;
    }
}

TEST_F(Track, FadesToSilenceBeforeTheEnd) {
    const auto from = static_cast<std::size_t>(318.5 * sound::kOutputRate);
    int largest = 0;
    for (std::size_t i = from * 2; i < s_pcm.size(); ++i) largest = std::max(largest, std::abs(int(s_pcm[i])));
    EXPECT_LE(largest, 2);
    // And there is music right before the fade.
    int before = 0;
    const auto fadeStart = static_cast<std::size_t>(300.0 * sound::kOutputRate);
    for (std::size_t i = fadeStart * 2; i < (fadeStart + 44100) * 2; ++i) before = std::max(before, std::abs(int(s_pcm[i])));
    EXPECT_GT(before, 10000);
}

TEST_F(Track, BreakdownDrumHitsFallOnTheBeatScriptTimes) {
    const double from = 217.9, to = 232.0;
    std::vector<float> mono;
    for (auto i = static_cast<std::size_t>(from * sound::kOutputRate);
         i < static_cast<std::size_t>(to * sound::kOutputRate); ++i)
        mono.push_back(0.5f * (Sample(i, 0) + Sample(i, 1)));
    const std::vector<double> onsets = DetectOnsets(mono, from);
    const std::vector<double> script = music::BreakdownHitTimes();
    ASSERT_EQ(onsets.size(), script.size()) << "onsets found: " << ::testing::PrintToString(onsets);
    for (std::size_t i = 0; i < script.size(); ++i)
        EXPECT_NEAR(onsets[i], script[i], 0.020) << "hit " << i;
}

TEST(TrackFiles, BeatScriptOnDiskIsTheScoresScript) {
    const std::vector<char> onDisk = ReadFile(DataPath("techno.txt"));
    EXPECT_EQ(std::string(onDisk.begin(), onDisk.end()), music::BeatScriptText());
}
