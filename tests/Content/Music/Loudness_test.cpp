#include "Content/Music/Loudness.h"

#include "Content/Music/Dsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;

std::vector<float> Sine(double hz, double amplitude, double seconds, double phase = 0.0) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate + phase));
    return out;
}

// A 997 Hz tone in both channels that reads `lufs`.
std::vector<float> ToneAt(double lufs, double seconds) {
    return Sine(997.0, std::pow(10.0, lufs / 20.0), seconds);
}

std::vector<float> Joined(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// The standard's own reference: a full-scale 997 Hz sine in one channel reads -3.01 LUFS.
TEST(Loudness, FullScaleSineInOneChannelReadsMinusThree) {
    const std::vector<float> tone = Sine(997.0, 1.0, 10.0);
    const std::vector<float> silence(tone.size(), 0.0f);
    EXPECT_NEAR(music::IntegratedLoudness(tone, silence, kRate), -3.01, 0.05);
    EXPECT_NEAR(music::IntegratedLoudness(tone, tone, kRate), 0.0, 0.05);
}

TEST(Loudness, FollowsLevelAndIgnoresGatedQuietParts) {
    std::vector<float> tone = Sine(997.0, std::pow(10.0, -20.0 / 20.0), 10.0);
    EXPECT_NEAR(music::IntegratedLoudness(tone, tone, kRate), -20.0, 0.05);
    // Ten seconds of near silence (below the absolute gate) change almost nothing: only the
    // few blocks that straddle the edge count, at a little less than the tone's level.
    std::vector<float> withPause = tone;
    withPause.resize(tone.size() * 2, 1e-5f);
    EXPECT_NEAR(music::IntegratedLoudness(withPause, withPause, kRate), -20.0, 0.1);
    // Very low frequencies weigh little: the same level at 20 Hz reads much quieter.
    const std::vector<float> rumble = Sine(20.0, std::pow(10.0, -20.0 / 20.0), 10.0);
    EXPECT_LT(music::IntegratedLoudness(rumble, rumble, kRate), -30.0);
}

TEST(Loudness, SilenceHasNoLoudness) {
    const std::vector<float> silence(kRate * 2, 0.0f);
    EXPECT_TRUE(std::isinf(music::IntegratedLoudness(silence, silence, kRate)));
    const std::vector<float> tooShort(kRate / 10, 0.5f);  // shorter than one 400 ms block
    EXPECT_TRUE(std::isinf(music::IntegratedLoudness(tooShort, tooShort, kRate)));
}

TEST(Loudness, ShortTermFollowsAStepAfterThreeSeconds) {
    const std::vector<float> steps = Joined(ToneAt(-30.0, 10.0), ToneAt(-20.0, 10.0));
    const std::vector<double> shortTerm = music::ShortTermLoudness(steps, steps, kRate);
    // One value per 100 ms from the end of the first 3 s window.
    ASSERT_EQ(shortTerm.size(), 200u - 29u);
    EXPECT_NEAR(shortTerm[50], -30.0, 0.05);  // the window 5.1 .. 8.1 s
    EXPECT_NEAR(shortTerm[170], -20.0, 0.05);  // 17.1 .. 20.1 s
    // Half way into the change the window holds 1.5 s of each level.
    EXPECT_NEAR(shortTerm[85], 10.0 * std::log10(0.5 * (0.001 + 0.01)), 0.1);
    EXPECT_NEAR(music::MeanLoudness(shortTerm, 0, 60), -30.0, 0.05);
    EXPECT_TRUE(std::isinf(music::MeanLoudness(shortTerm, 60, 60)));
}

// The cases of the loudness-range standard's test signals: two tones one after the other.
TEST(Loudness, RangeIsTheSpreadBetweenQuietAndLoudParts) {
    const struct {
        double first, second, range;
    } cases[] = {{-20.0, -30.0, 10.0}, {-20.0, -15.0, 5.0}, {-40.0, -20.0, 20.0}};
    auto rangeOf = [](double first, double second) {
        const std::vector<float> signal = Joined(ToneAt(first, 20.0), ToneAt(second, 20.0));
        return music::LoudnessRange(music::ShortTermLoudness(signal, signal, kRate));
    };
    for (const auto& c : cases) EXPECT_NEAR(rangeOf(c.first, c.second), c.range, 1.0) << c.first << " then " << c.second;
    // A tone 30 LU under the other lies below the relative gate, 20 LU under the mean: only
    // the few windows that straddle the change spread the range.
    EXPECT_LT(rangeOf(-50.0, -20.0), 3.0);
    EXPECT_EQ(music::LoudnessRange({}), 0.0);
}

TEST(Loudness, TruePeakFindsTheCrestBetweenSamples) {
    // A quarter of the sample rate at 45 degrees: every sample sits at 0.707 of the crest.
    const std::vector<float> tone = Sine(kRate / 4.0, 1.0, 0.5, std::numbers::pi / 4.0);
    EXPECT_NEAR(*std::max_element(tone.begin(), tone.end()), 0.707f, 0.001f);
    EXPECT_NEAR(music::GainToDb(music::TruePeak(tone)), 0.0, 0.2);
    // A slow tone's true peak is its sample peak.
    EXPECT_NEAR(music::TruePeak(Sine(100.0, 0.5, 0.5)), 0.5f, 0.001f);
    EXPECT_EQ(music::TruePeak({}), 0.0f);
}
