#include "Content/Music/Effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// The echo as first defined: every echo worked out from the dry sound before any is mixed in.
void PingPongDelayOnCopies(music::StereoBuffer& buffer, std::size_t length, float fb, float mix) {
    std::vector<float> echoL(buffer.Frames(), 0.0f), echoR(buffer.Frames(), 0.0f);
    for (std::size_t i = length; i < buffer.Frames(); ++i) {
        echoL[i] = buffer.left[i - length] + fb * echoR[i - length];
        echoR[i] = fb * echoL[i - length];
    }
    for (std::size_t i = 0; i < buffer.Frames(); ++i) {
        buffer.left[i] += mix * echoL[i];
        buffer.right[i] += mix * echoR[i];
    }
}

// A buffer of the track's frames [first, first + frames) holding the same sound as `whole` there.
music::StereoBuffer Stretch(const music::StereoBuffer& whole, std::size_t first, std::size_t frames) {
    music::StereoBuffer part(frames, static_cast<std::int64_t>(first));
    for (std::size_t i = 0; i < frames; ++i) {
        part.left[i] = whole.left[first + i];
        part.right[i] = whole.right[first + i];
    }
    return part;
}

}  // namespace

// The track's bytes must not change when a room is added straight into its destination, so the
// streamed form is checked sample for sample against mixing in the whole wet buffer.
TEST(Reverb, AddedStraightInGivesTheSameSamplesAsMixingTheWetBuffer) {
    const music::StereoBuffer hits = Drums(1.0);
    music::StereoBuffer expected = Drums(0.5);
    expected.Mix(music::Reverb(hits, 0.85, 0.3), 0.5);
    music::StereoBuffer streamed = Drums(0.5);
    music::AddReverb(hits, streamed, 0.85, 0.3, 0.5);
    EXPECT_EQ(streamed.left, expected.left);
    EXPECT_EQ(streamed.right, expected.right);

    // Into the bus it reverberates: each frame must be read before the room's sound lands on it.
    music::StereoBuffer inPlace = hits;
    music::AddReverb(inPlace, inPlace, 0.7, 0.5, 0.5);
    music::StereoBuffer mixed = hits;
    mixed.Mix(music::Reverb(hits, 0.7, 0.5), 0.5);
    EXPECT_EQ(inPlace.left, mixed.left);
    EXPECT_EQ(inPlace.right, mixed.right);
}

// A bus that holds only the end of the track sounds as if it were silent before it starts, and
// its room rings on to the end of the destination.
TEST(Reverb, OfALateStretchRingsOnAsIfTheBusWereWhole) {
    music::StereoBuffer whole(music::kSampleRate * 3);
    const std::size_t first = music::kSampleRate;
    const std::size_t frames = music::kSampleRate * 3 / 2;  // 1.0 s .. 2.5 s
    music::AddBigHit(whole, 1.2, 10, 0.2, 5);                // sounds from 1.2 s to 2.3 s
    for (std::size_t i = 0; i < whole.Frames(); ++i) {
        if (i < first || i >= first + frames) {
            ASSERT_EQ(whole.left[i], 0.0f) << "frame " << i;
        }
    }
    const music::StereoBuffer late = Stretch(whole, first, frames);

    music::StereoBuffer expected = Drums(1.0);
    expected.Mix(whole, 1.0);
    expected.Mix(music::Reverb(whole, 0.85, 0.3), 0.5);
    music::StereoBuffer streamed = Drums(1.0);
    streamed.Mix(late, 1.0);
    music::AddReverb(late, streamed, 0.85, 0.3, 0.5);
    EXPECT_EQ(streamed.left, expected.left);
    EXPECT_EQ(streamed.right, expected.right);
}

TEST(PingPongDelay, EchoesOnlyTheDrySoundLikeTheTwoPassForm) {
    const struct {
        double delay;  // seconds per repeat
        double feedback, mix;
    } cases[] = {{0.1, 0.35, 0.5}, {0.35, 0.4, 0.35}, {1.3, 0.9, 1.0}};
    for (const auto& c : cases) {
        music::StereoBuffer streamed = Drums(1.0);
        music::StereoBuffer expected = streamed;
        music::PingPongDelay(streamed, c.delay, c.feedback, c.mix);
        PingPongDelayOnCopies(expected, static_cast<std::size_t>(std::llround(c.delay * music::kSampleRate)),
                              static_cast<float>(c.feedback), static_cast<float>(c.mix));
        EXPECT_EQ(streamed.left, expected.left) << "delay " << c.delay;
        EXPECT_EQ(streamed.right, expected.right) << "delay " << c.delay;
        EXPECT_NE(streamed.left, Drums(1.0).left) << "no echo heard at delay " << c.delay;
    }
}

TEST(StereoBuffer, AStretchOfTheTrackTakesNotesAndMixesAtTheirTrackFrames) {
    music::StereoBuffer stretch(4, 10);  // track frames 10..13
    stretch.Add(9, 1.0, 1.0);            // before it: dropped
    stretch.Add(10, 2.0, -2.0);
    stretch.Add(13, 3.0, -3.0);
    stretch.Add(14, 4.0, -4.0);          // after it: dropped
    EXPECT_EQ(stretch.left, (std::vector<float>{2.0f, 0.0f, 0.0f, 3.0f}));

    music::StereoBuffer whole(12);  // track frames 0..11 overlap the stretch at 10 and 11 only
    whole.Mix(stretch, 0.5);
    std::vector<float> expected(12, 0.0f);
    expected[10] = 1.0f;
    EXPECT_EQ(whole.left, expected);

    music::StereoBuffer late(3, 12);  // the stretch seen from a buffer that starts later
    late.Mix(stretch, 1.0);
    EXPECT_EQ(late.right, (std::vector<float>{0.0f, -3.0f, 0.0f}));
}

TEST(Limiter, KeepsEveryPeakUnderTheCeilingAndLeavesQuietSoundAlone) {
    const struct {
        double gain;
        double ceiling;
    } cases[] = {{4.0, 0.84}, {1.0, 0.5}, {10.0, 0.9}};
    for (const auto& c : cases) {
        music::StereoBuffer loud = Drums(c.gain);
        ASSERT_GT(music::PeakOf(loud), c.ceiling);
        const float peak = music::PeakOf(loud);
        const music::LimitReport report = music::Limit(loud, c.ceiling, 0.002, 0.1);
        EXPECT_LE(music::PeakOf(loud), c.ceiling + 1e-6) << "gain " << c.gain;
        // The deepest cut is at least what the loudest peak needed.
        EXPECT_LE(report.deepestDb, music::GainToDb(c.ceiling / peak) + 1e-6) << "gain " << c.gain;
        EXPECT_GT(music::PeakOf(loud), c.ceiling * 0.9) << "gain " << c.gain;
    }
    music::StereoBuffer quiet = Drums(1.0);
    const float scale = 0.9f / music::PeakOf(quiet);
    for (std::size_t i = 0; i < quiet.Frames(); ++i) {
        quiet.left[i] *= scale;
        quiet.right[i] *= scale;
    }
    const music::StereoBuffer before = quiet;
    const music::LimitReport untouched = music::Limit(quiet, 0.99, 0.002, 0.1);
    EXPECT_EQ(quiet.left, before.left);
    EXPECT_EQ(untouched.deepestDb, 0.0);
    EXPECT_EQ(untouched.secondsOverOneDb, 0.0);
}

TEST(FadeOut, FallsToSilenceAndStaysThere) {
    music::StereoBuffer tone(music::kSampleRate * 4);
    for (std::size_t i = 0; i < tone.Frames(); ++i) tone.left[i] = tone.right[i] = 0.5f;
    music::FadeOut(tone, 1.0, 3.0);
    EXPECT_EQ(tone.left[music::kSampleRate / 2], 0.5f);
    EXPECT_NEAR(tone.left[2 * music::kSampleRate], 0.25f, 1e-3);
    for (std::size_t i = 3 * music::kSampleRate; i < tone.Frames(); ++i) ASSERT_EQ(tone.right[i], 0.0f);
}
