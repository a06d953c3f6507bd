#include "Content/Music/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;

std::vector<float> Sine(double hz, double amplitude, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate));
    return out;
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
