/*
 * Builds the track's section plan and the timing curves read from it. Sections() holds a fixed
 * table of seventeen sections in rising bar order. SectionStart, SectionEnd and SectionAt turn
 * that table into seconds using 1.6 s bars and find the section playing at a given time. Progress
 * gives how far a time lies through a section, and BrightnessAt and the section fader draw
 * straight lines across it from that fraction. FaderDb adds a short glide at each boundary. Every
 * function reads the one static table, so the rows must stay in rising startBar order.
 */
#include "Content/Music/Sections.h"

#include <algorithm>
#include <cmath>

namespace music {

// The table is a function-local static, built on the first call and handed out by reference after
// that. SectionEnd and SectionAt assume each row starts later than the row before it, and no two
// rows may share a start bar, because Progress would then divide by zero.
const std::array<Section, kSectionCount>& Sections() {
    using enum Groove;
    using enum BassLine;
    using enum Harmony;
    using enum Lead;
    // clang-format off
    static const std::array<Section, kSectionCount> sections = {{
        // name           bar  groove    bass     harmony   key lead    layers                             brightness   level (dB)
        {"foyer",           0, NoDrums,  NoBass,  Home,      0, NoLead, kPads | kBells,                       0.10, 0.20,  -6.5,  -6.5,
         "pads swell in the dark and bells answer the plaques as they write themselves"},
        {"approach",        8, Ticks,    Sub,     Home,      0, NoLead, kPads | kArp | kRiser,                0.15, 0.40,  -9.0,  -6.0,
         "the arpeggio and a low bass start to move; a sweep opens the door to hall I"},
        {"hall I",         14, Pulse,    Offbeat, Home,      0, NoLead, kPads | kArp,                         0.30, 0.40,  -2.5,  -2.5,
         "the kick arrives, held back: off-beat bass and hats, no clap yet"},
        {"hall I theme",   38, Four,     Rolling, Home,      0, Theme,  kPads | kFill,                        0.50, 0.50,  -2.0,  -2.0,
         "the full groove and the theme; the arpeggio steps aside for the lead"},
        {"corridor I",     61, Ticks,    Sub,     Dominant,  0, NoLead, kPads | kArp | kRiser,                0.30, 0.50,  -7.0,  -5.0,
         "a breath between halls on the dominant, a sweep into hall II"},
        {"hall II",        64, Broken,   Rolling, Lift,      0, Answer, kPads | kArp | kFill,                 0.55, 0.55,  -1.0,  -1.0,
         "a new turn of chords, a broken kick and the answering lead"},
        {"hall II stabs",  88, Driving,  Rolling, Lift,      0, NoLead, kPads | kArp | kStabs,                0.60, 0.70,  -0.5,  -0.5,
         "chord stabs take over from the lead over a driving ride"},
        {"corridor II",   105, HalfTime, Sub,     Dominant,  0, NoLead, kPads | kRiser,                       0.25, 0.50,  -6.0,  -3.0,
         "half time in the corridor, the dominant held, a sweep into hall III"},
        {"hall III",      108, Four,     Acid,    Minor,     0, NoLead, kPads | kStabs,                       0.60, 0.75,   0.0,   0.0,
         "darker chords with the harmonic minor's leading tone, a squelching acid bass"},
        {"build",         128, Four,     Rolling, Home,      0, NoLead, kPads | kArp | kFill | kRiser,        0.50, 0.95,  -2.0,   1.0,
         "back home and rising: the roll tightens and the sweep climbs to the stop"},
        {"breakdown",     136, NoDrums,  NoBass,  Tonic,     0, NoLead, kDrone | kHits | kRiser,              0.05, 0.05,  -8.0,  -8.0,
         "the groove stops; sixteen big hits over a low drone, the camera bouncing with them"},
        {"rebuild",       145, HalfTime, Rolling, Home,      0, NoLead, kPads | kArp,                         0.10, 0.50,  -5.0,  -1.0,
         "the drums come back at half speed under closed filters"},
        {"gallery",       148, Driving,  Rolling, Home,      0, Theme,  kPads | kArp | kFill,                 0.60, 0.60,  -1.0,  -1.0,
         "the theme returns along the portraits with the whole band"},
        {"atrium",        168, Ticks,    Sub,     Dominant,  2, NoLead, kPads | kArp | kFill | kRiser,        0.30, 0.70,  -6.0,  -1.0,
         "the kick leaves, the dominant of the new key is held and the roll climbs"},
        {"cube",          172, Peak,     Rolling, Lift,      2, Answer, kPads | kArp | kStabs | kDoubleLead | kImpact, 0.95, 0.95,   2.0,   2.0,
         "a whole tone up for the cube: every part at once, the lead doubled an octave higher"},
        {"cadence",       193, Four,     Rolling, Dominant,  2, NoLead, kPads | kStabs | kFill,               0.90, 0.90,   1.0,   1.0,
         "one bar on the dominant"},
        {"coda",          194, NoDrums,  Sub,     Tonic,     2, NoLead, kPads | kBells,                       0.50, 0.20,   0.0,   0.0,
         "home at last: the tonic chord rings out with the bells into the fade"},
    }};
    // clang-format on
    return sections;
}

// Turns bars into seconds: the breakdown at bar 136 starts at 136 × 1.6 = 217.6 s. The index is
// not checked, so it must be below kSectionCount.
double SectionStart(std::size_t i) { return Sections()[i].startBar * kBarSeconds; }

// Each section ends where the next begins. The coda, which starts at bar 194 (310.4 s), is cut off
// by kTrackSeconds at 320 s.
double SectionEnd(std::size_t i) {
    return i + 1 < kSectionCount ? SectionStart(i + 1) : kTrackSeconds;
}

// A forward linear scan. A time exactly on a start belongs to the section that starts there, so
// 217.6 s gives index 10. Negative times give 0, and times past the coda's start give 16.
std::size_t SectionAt(double time) {
    std::size_t index = 0;
    while (index + 1 < kSectionCount && SectionStart(index + 1) <= time) ++index;
    return index;
}

namespace {

// Where a time lies in section i: 0 at its start, 1 at its end.
double Progress(std::size_t i, double time) {
    // Clamping lets callers pass times outside the section. FaderDb relies on this when it asks
    // for the section before at the current section's start: the fraction becomes 1, which gives
    // that section's end level.
    return std::clamp((time - SectionStart(i)) / (SectionEnd(i) - SectionStart(i)), 0.0, 1.0);
}

// For "build", the level runs from -2 dB at 204.8 s to +1 dB at 217.6 s, so halfway, at 211.2 s,
// it reads -0.5 dB.
double SectionLevel(std::size_t i, double time) {
    const Section& s = Sections()[i];
    return s.levelFrom + (s.levelTo - s.levelFrom) * Progress(i, time);
}

}  // namespace

// Uses the same straight line as the fader, but over brightFrom and brightTo. A section with equal
// ends, such as the cube at 0.95, stays flat.
double BrightnessAt(std::size_t i, double time) {
    const Section& s = Sections()[i];
    return s.brightFrom + (s.brightTo - s.brightFrom) * Progress(i, time);
}

// The glide covers the step between one section's end level and the next section's start level.
double FaderDb(double time) {
    constexpr double kGlide = 0.04;
    const std::size_t i = SectionAt(time);
    const double level = SectionLevel(i, time);
    const double since = time - SectionStart(i);
    // The first section has nothing before it, and after 40 ms the section's own line takes over.
    if (i == 0 || since >= kGlide) return level;
    // The first 40 ms of a section glide from where the section before ended.
    const double before = SectionLevel(i - 1, SectionStart(i));
    return before + (level - before) * since / kGlide;
}

}  // namespace music
