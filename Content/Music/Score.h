#pragma once
// The score of the sound track: its tempo, the end of the show and the sixteen big drum hits
// of the breakdown. The beat script the camera bounces to is written from the same hits,
// so the bounces and the drums cannot drift apart.

#include <array>
#include <string>
#include <vector>

namespace music {

constexpr double kTrackSeconds = 320.0;
constexpr double kBeatSeconds = 0.4;  // 150 beats per minute
constexpr double kBarSeconds = 4 * kBeatSeconds;

// The fixed points of the show the score keeps to (the plan of every section is Sections.h).
constexpr double kFadeStart = 310.0;  // the picture fades to black from here
constexpr double kSilence = 318.0;    // nothing is heard from here to the end

// One big drum hit of the breakdown, in the units of the beat script's rows. The first hit's
// gap is its start time; every later gap is the time from the previous hit's start.
struct BreakdownHit {
    int gapMs;
    int amplitude;  // bounce height of the camera, also how hard the drum is struck
    int lengthMs;   // bounce length, also how long the drum rings
};

const std::array<BreakdownHit, 16>& BreakdownHits();

// Start time of each hit in seconds: the running sum of the gaps.
std::vector<double> BreakdownHitTimes();

// The beat script: "gap<TAB>amplitude<TAB>length" rows with "\r\n" between them and none
// after the last row; numbers in seconds written with as few digits as they need.
std::string BeatScriptText();

// A time in milliseconds written in seconds without trailing zeros: 218700 -> "218.7".
std::string FormatSeconds(int ms);

}  // namespace music
