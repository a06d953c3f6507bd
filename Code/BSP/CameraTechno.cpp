#include "Code/BSP/CameraTechno.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "Platform/system/ByteCursor.h"

namespace {

bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next token of the script, or false at the end. A NUL ends the text.
bool NextToken(ByteCursor& cursor, std::string& token) {
    token.clear();
    char c = 0;
    while (cursor.read(c)) {
        if (c == '\0') {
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

}  // namespace

int ParseBeatScript(const void* text, std::size_t size, BeatTables& tables, std::vector<int>* nonFiniteRows) {
    ByteCursor cursor(text, size);
    std::string token;
    int row = 0;
    while (row < kBeatRows) {
        float values[3];
        int got = 0;
        bool nonFinite = false;
        while (got < 3 && NextToken(cursor, token)) {
            float value = static_cast<float>(std::atof(token.c_str()));
            if (!std::isfinite(value)) {
                value = 0.0f;
                nonFinite = true;
            }
            values[got++] = value;
        }
        if (nonFinite && nonFiniteRows) nonFiniteRows->push_back(row);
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
    while (i < kBeatRows && s + tables.len[i] <= tau) {
        s += i + 1 < kBeatRows ? tables.gap[i + 1] : 0.0f;
        ++i;
    }
    index = i;
    start = s;

    float offset = 0.0f;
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
