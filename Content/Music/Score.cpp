#include "Content/Music/Score.h"

#include <cstdio>

namespace music {

const std::array<BreakdownHit, 16>& BreakdownHits() {
    // The hits swing a little (750/850 ms pairs around the 800 ms pulse) and hold their breath
    // for a second before the hardest one; the strength rises from 4 to 10 and falls back to 6.
    static const std::array<BreakdownHit, 16> hits = {{
        {218700, 4, 450},
        {800, 5, 450},
        {750, 5, 450},
        {850, 6, 450},
        {800, 6, 450},
        {750, 7, 450},
        {850, 8, 550},
        {800, 9, 550},
        {1000, 10, 650},
        {800, 10, 550},
        {750, 9, 450},
        {850, 8, 450},
        {750, 8, 450},
        {850, 7, 450},
        {750, 6, 450},
        {850, 6, 600},
    }};
    return hits;
}

std::vector<double> BreakdownHitTimes() {
    std::vector<double> times;
    int startMs = 0;
    for (const BreakdownHit& hit : BreakdownHits()) {
        startMs += hit.gapMs;
        times.push_back(startMs / 1000.0);
    }
    return times;
}

std::string FormatSeconds(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", ms / 1000, ms % 1000);
    std::string result = text;
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
    return result;
}

std::string BeatScriptText() {
    std::string text;
    for (const BreakdownHit& hit : BreakdownHits()) {
        if (!text.empty()) text += "\r\n";
        text += FormatSeconds(hit.gapMs) + "\t" + std::to_string(hit.amplitude) + "\t" +
                FormatSeconds(hit.lengthMs);
    }
    return text;
}

}  // namespace music
