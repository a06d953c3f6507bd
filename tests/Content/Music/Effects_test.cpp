#include "Content/Music/Effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Content/Music/Instruments.h"

namespace {

music::StereoBuffer Drums(double gain) {
    music::StereoBuffer out(music::kSampleRate * 3);
    for (int beat = 0; beat < 6; ++beat) {
        music::AddKick(out, 0.1 + beat * 0.4, gain);
        music::AddBigHit(out, 0.3 + beat * 0.4, 10, 0.6, 7u + static_cast<unsigned>(beat));
    }
    return out;
}

}  // namespace

TEST(Limiter, KeepsEveryPeakUnderTheCeilingAndLeavesQuietSoundAlone) {
    const struct {
        double gain;
        double ceiling;
    } cases[] = {{4.0, 0.84}, {1.0, 0.5}, {10.0, 0.9}};
    for (const auto& c : cases) {
        music::StereoBuffer loud = Drums(c.gain);
        ASSERT_GT(music::PeakOf(loud), c.ceiling);
        music::Limit(loud, c.ceiling, 0.002, 0.1);
        EXPECT_LE(music::PeakOf(loud), c.ceiling + 1e-6) << "gain " << c.gain;
        EXPECT_GT(music::PeakOf(loud), c.ceiling * 0.9) << "gain " << c.gain;
    }
    music::StereoBuffer quiet = Drums(1.0);
    const float scale = 0.9f / music::PeakOf(quiet);
    for (std::size_t i = 0; i < quiet.Frames(); ++i) {
        quiet.left[i] *= scale;
        quiet.right[i] *= scale;
    }
    const music::StereoBuffer before = quiet;
    music::Limit(quiet, 0.99, 0.002, 0.1);
    EXPECT_EQ(quiet.left, before.left);
}

TEST(FadeOut, FallsToSilenceAndStaysThere) {
    music::StereoBuffer tone(music::kSampleRate * 4);
    for (std::size_t i = 0; i < tone.Frames(); ++i) tone.left[i] = tone.right[i] = 0.5f;
    music::FadeOut(tone, 1.0, 3.0);
    EXPECT_EQ(tone.left[music::kSampleRate / 2], 0.5f);
    EXPECT_NEAR(tone.left[2 * music::kSampleRate], 0.25f, 1e-3);
    for (std::size_t i = 3 * music::kSampleRate; i < tone.Frames(); ++i) ASSERT_EQ(tone.right[i], 0.0f);
}
