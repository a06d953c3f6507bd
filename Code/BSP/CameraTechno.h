#pragma once
// The beat script: rows of (gap, amplitude, length) that make the view bob up and down to
// the music, and the bounce that turns the current time into a vertical offset.

#include <cstddef>
#include <string>
#include <vector>

constexpr int kBeatRows = 200;

struct BeatTables {
    float gap[kBeatRows];
    float amp[kBeatRows];
    float len[kBeatRows];
};

// Reads the script text (tokens separated by blanks, tabs, CR and LF, each read as a decimal
// number, three per row). Rows the text leaves empty or incomplete become filler rows
// (gap 100, amplitude 0, length 0); rows past the 200th are ignored. Returns the count of
// complete rows read.
// A token that reads as infinity or not-a-number (an overflow, "inf", "nan") reads as 0,
// like any other malformed token, and so does an amplitude whose bounce would throw the
// camera out of the world; each such row's first fault goes to `rowFaults` when given:
// "row 3: a number that is not finite reads as 0".
int ParseBeatScript(const void* text, std::size_t size, BeatTables& tables,
                    std::vector<std::string>* rowFaults = nullptr);

// Advances the current row past the beats that ended by time tau and returns the summed
// raised-cosine pulses of the beats that have started. `index` reaches kBeatRows once the
// last row is finished; rows of zero or negative length add nothing.
float BeatBounce(const BeatTables& tables, int& index, float& start, float tau);
