/*
 * ParseBeatScript turns whitespace-separated numbers into three parallel tables of 200 rows, and
 * BeatBounce walks those tables as time passes. Row k's beat starts gap[k] after row k-1's. The
 * caller keeps the current row and its start time between calls, and the camera resets them to 0
 * and gap[0].
 */
#include "Code/BSP/CameraTechno.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Code/BSP/CameraSpline.h"
#include "Platform/common/ByteCursor.h"

namespace {

bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next token of the script, or false at the end. A NUL ends the text.
bool NextToken(ByteCursor& cursor, std::string& token) {
    token.clear();
    char c = 0;
    while (cursor.read(c)) {
        if (c == '\0') {
            // Jumping to the end makes every later call return false, so nothing after a NUL is
            // read.
            cursor.seek(cursor.size());
            break;
        }
        if (IsDelimiter(c)) {
            if (!token.empty()) return true;
            continue;
        }
        token.push_back(c);
    }
    return !token.empty();
}

const char* const kReadsAsZero = "reads as 0";

std::string NumberFault(float value) {
    if (std::isfinite(value)) return {};
    return std::string("a number that is not finite ") + kReadsAsZero;
}

// A beat lifts the view by up to twice its amplitude.
std::string AmplitudeFault(float value) {
    std::string fault = NumberFault(value);
    // The bounce reaches twice the amplitude, so any amplitude above 500,000 is refused.
    if (!fault.empty() || std::fabs(value) * 2.0f <= kWorldReach) return fault;
    char text[160];
    std::snprintf(text, sizeof text,
                  "an amplitude of %g would throw the camera beyond ±1,000,000; it %s",
                  static_cast<double>(value), kReadsAsZero);
    return text;
}

}  // namespace

int ParseBeatScript(const void* text, std::size_t size, BeatTables& tables, std::vector<std::string>* rowFaults) {
    ByteCursor cursor(text, size);
    std::string token;
    int row = 0;
    while (row < kBeatRows) {
        float values[3];
        int got = 0;
        std::string fault;
        while (got < 3 && NextToken(cursor, token)) {
            float value = static_cast<float>(std::atof(token.c_str()));
            // The second value of a row is its amplitude, which gets the stricter check.
            const std::string why = got == 1 ? AmplitudeFault(value) : NumberFault(value);
            if (!why.empty()) {
                value = 0.0f;
                if (fault.empty()) fault = why;
            }
            values[got++] = value;
        }
        if (!fault.empty() && rowFaults) rowFaults->push_back("row " + std::to_string(row + 1) + ": " + fault);
        // A row cut short by the end of the text is dropped, and parsing stops there.
        if (got < 3) break;
        tables.gap[row] = values[0];
        tables.amp[row] = values[1];
        tables.len[row] = values[2];
        ++row;
    }
    for (int r = row; r < kBeatRows; ++r) {
        tables.gap[r] = 100.0f;
        tables.amp[r] = 0.0f;
        tables.len[r] = 0.0f;
    }
    return row;
}

float BeatBounce(const BeatTables& tables, int& index, float& start, float tau) {
    int i = index;
    float s = start;
    // Rows whose pulse has ended are skipped, and each step adds the next row's gap to the start
    // time.
    while (i < kBeatRows && s + tables.len[i] <= tau) {
        s += i + 1 < kBeatRows ? tables.gap[i + 1] : 0.0f;
        ++i;
    }
    index = i;
    start = s;

    float offset = 0.0f;
    // The current row's beat has not started yet, so there is no lift.
    if (s > tau) return offset;
    const float twoPi = 6.2831855f;
    float sk = s;
    for (int k = i; k < kBeatRows && sk <= tau; ++k) {
        if (tables.len[k] > 0.0f)
            offset += tables.amp[k] * (1.0f - std::cos(twoPi * (tau - sk) / tables.len[k]));
        if (k + 1 < kBeatRows) sk += tables.gap[k + 1];
    }
    return offset;
}
