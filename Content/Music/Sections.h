#pragma once
// The plan of the track: its sections in order, each with the time it starts, what plays in
// it and why. The boundaries follow the camera through the museum: the eye passes into hall I
// at 21.7 s, corridor I at 97.1, hall II at 102.2, corridor II at 167.5, hall III at 172.6,
// the gallery at 237.5 and the atrium at 269.6; the bounces run from 218.7 to 231, the cube
// comes into view at 275 and the picture fades from 310. Each boundary sits on the bar line
// nearest its moment, except that the groove stops a bar before the first bounce, leaving a
// moment of quiet before the first hit. Read top to bottom, the table is the arc of the track.

#include <array>
#include <cstddef>
#include <string_view>

#include "Content/Music/Score.h"

namespace music {

// A drum pattern; the patterns themselves are in Arrangement.cpp.
enum class Groove {
    NoDrums,
    Ticks,     // hats only
    Pulse,     // kick on every beat, off-beat hats: the groove held back
    Four,      // kick, clap on two and four, sixteenth hats
    Broken,    // syncopated kick under the clap, open hats
    Driving,   // four on the floor with open hats and a ride of sixteenths
    HalfTime,  // kick and snare at half speed
    Peak,      // everything: four on the floor, clap and snare, open and closed hats
};

enum class BassLine { NoBass, Sub, Offbeat, Rolling, Acid };

enum class Harmony {
    Home,      // Am F C G, the track's own turn
    Lift,      // F G Em Am, brighter, ending home
    Minor,     // Dm F Am E, darker, with the leading tone of the harmonic minor
    Dominant,  // E held: the chord that wants to go home
    Tonic,     // Am held
};

enum class Lead { NoLead, Theme, Answer };

// Which parts play besides drums and bass.
enum Layer : unsigned {
    kPads = 1u << 0,
    kBells = 1u << 1,
    kArp = 1u << 2,
    kStabs = 1u << 3,
    kRiser = 1u << 4,      // a noise sweep over the section's last bars into the next one
    kFill = 1u << 5,       // a snare roll into the next section: one bar, up to eight with a riser
    kDrone = 1u << 6,      // the low drone under the breakdown's hits
    kHits = 1u << 7,       // where the sixteen hits the camera bounces to fall
    kDoubleLead = 1u << 8, // the lead an octave higher as well
    kImpact = 1u << 9      // one big hit on the section's first beat
};

struct Section {
    std::string_view name;
    int startBar;  // 1.6 s bars from the start of the track
    Groove groove;
    BassLine bass;
    Harmony harmony;
    int transpose;  // semitones added to every note
    Lead lead;
    unsigned layers;
    // 0 dark .. 1 bright: how far the filters of pads, bass and stabs are open at the
    // section's start and at its end.
    double brightFrom, brightTo;
    double levelFrom, levelTo;  // the section's fader in dB at its start and at its end
    std::string_view intent;
};

inline constexpr std::size_t kSectionCount = 17;

const std::array<Section, kSectionCount>& Sections();

// Start and end of section i in seconds; the last section ends with the track.
double SectionStart(std::size_t i);
double SectionEnd(std::size_t i);

// The index of the section playing at `time`.
std::size_t SectionAt(double time);

// How far the filters are open at `time` in section i: a straight line across the section.
double BrightnessAt(std::size_t i, double time);

// The level of the whole mix at `time` in dB: each section's fader moves in a straight line
// from its start to its end, and a step between sections is smoothed over 40 ms.
double FaderDb(double time);

}  // namespace music
