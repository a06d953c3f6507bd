#include "Content/Music/Sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Content/Music/Dsp.h"
#include "Content/Music/Score.h"
#include "Content/Music/Sheet/Landmarks.h"
#include "Content/Music/Sheet/Spectrum.h"

namespace {

using music::Sections;
using music::SectionStart;

TEST(Sections, CoverTheTrackInOrderOnBarLines) {
    EXPECT_EQ(SectionStart(0), 0.0);
    for (std::size_t i = 1; i < music::kSectionCount; ++i) {
        EXPECT_GT(Sections()[i].startBar, Sections()[i - 1].startBar) << Sections()[i].name;
        EXPECT_EQ(music::SectionAt(SectionStart(i)), i);
        EXPECT_EQ(music::SectionAt(SectionStart(i) - 0.01), i - 1);
    }
    EXPECT_EQ(music::SectionEnd(music::kSectionCount - 1), music::kTrackSeconds);
    EXPECT_LT(SectionStart(music::kSectionCount - 1), music::kFadeStart + music::kBarSeconds);
}

// A section brings something new besides its level: a drum pattern, a bass line, chords, a
// key, a lead or a layer that the one before did not have.
TEST(Sections, EachDiffersFromTheOneBeforeInMoreThanItsLevel) {
    const unsigned kTransitions = music::kRiser | music::kFill;
    for (std::size_t i = 1; i < music::kSectionCount; ++i) {
        const music::Section& a = Sections()[i - 1];
        const music::Section& b = Sections()[i];
        const bool differs = a.groove != b.groove || a.bass != b.bass || a.harmony != b.harmony ||
                             a.transpose != b.transpose || a.lead != b.lead ||
                             (a.layers & ~kTransitions) != (b.layers & ~kTransitions);
        EXPECT_TRUE(differs) << b.name << " only repeats " << a.name;
    }
}

// The camera's moments (the eye entering each room, the bounces, the cube, the fade) each
// have a section starting within a bar of them.
TEST(Sections, FollowTheCameraThroughTheMuseum) {
    const std::vector<music::Landmark> landmarks = music::ShowLandmarks();
    for (const char* room : {"hall I", "corridor I", "hall II", "corridor II", "hall III", "gallery", "atrium"})
        EXPECT_GT(music::LandmarkTime(landmarks, room), 0.0) << room << " is never entered";
    for (const music::Landmark& mark : landmarks) {
        double nearest = 1e9;
        for (std::size_t i = 0; i < music::kSectionCount; ++i) nearest = std::min(nearest, std::fabs(SectionStart(i) - mark.time));
        EXPECT_LE(nearest, music::kBarSeconds) << mark.name << " at " << mark.time;
    }
}

// The hits the camera bounces to all fall in the section planned for them, with nothing else
// from the drums there.
TEST(Sections, HoldTheBreakdownsHitsInOneSectionWithoutDrums) {
    const std::vector<double> hits = music::BreakdownHitTimes();
    const std::size_t breakdown = music::SectionAt(hits.front());
    EXPECT_EQ(music::SectionAt(hits.back() + 0.5), breakdown);
    EXPECT_TRUE(Sections()[breakdown].layers & music::kHits);
    EXPECT_EQ(Sections()[breakdown].groove, music::Groove::NoDrums);
    for (std::size_t i = 0; i < music::kSectionCount; ++i) {
        if (i != breakdown) {
            EXPECT_FALSE(Sections()[i].layers & music::kHits) << Sections()[i].name;
        }
    }
}

TEST(Sections, FaderGlidesBetweenSectionsAndFollowsEachSectionsRamp) {
    for (std::size_t i = 1; i < music::kSectionCount; ++i) {
        const music::Section& before = Sections()[i - 1];
        const music::Section& now = Sections()[i];
        const double start = SectionStart(i);
        EXPECT_NEAR(music::FaderDb(start), before.levelTo, 1e-9) << now.name;
        EXPECT_NEAR(music::FaderDb(start + 0.02), 0.5 * (before.levelTo + now.levelFrom), 0.05) << now.name;
        const double middle = 0.5 * (start + music::SectionEnd(i));
        EXPECT_NEAR(music::FaderDb(middle), 0.5 * (now.levelFrom + now.levelTo), 1e-6) << now.name;
    }
}

TEST(Spectrum, PutsAToneInItsOwnBand) {
    constexpr int kRate = 44100;
    std::vector<float> tone(kRate);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / kRate));
    // Ten bands an octave each from 20 Hz: 1 kHz lies in the sixth (640 .. 1280 Hz).
    const music::Spectrogram s = music::MakeSpectrogram(tone, kRate, kRate / 2, 1, 4096, 4096, 10, 20.0, 20480.0);
    ASSERT_EQ(s.columns.size(), 1u);
    const std::vector<float>& column = s.columns[0];
    // A sine of amplitude 0.5 has a power of 1/8: -9 dB.
    EXPECT_NEAR(column[5], -9.0, 0.5);
    for (std::size_t b = 0; b < column.size(); ++b)
        if (b < 4 || b > 6) {
            EXPECT_LT(column[b], column[5] - 50.0) << "band " << b;
        }
}

}  // namespace
