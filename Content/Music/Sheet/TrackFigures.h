#pragma once
// The loudness figures of a finished track, worked out from its decoded samples: what the
// track's dynamics look like to a meter, section by section.

#include <cstddef>
#include <vector>

namespace music {

struct Stretch {
    double start = 0.0;  // seconds
    double lufs = 0.0;
};

struct TrackFigures {
    double integratedLufs = 0.0;
    double rangeLu = 0.0;     // loudness range
    double truePeakDb = 0.0;  // dBTP, the louder channel
    // Short-term loudness every 100 ms; value i is that of the 3 s ending at (i + 30) / 10 s.
    std::vector<double> shortTerm;
    std::vector<double> sectionLufs;  // one per section of the plan
    // The loudest and the quietest 10 s between 20 s and the fade, in steps of a second.
    Stretch loudest, quietest;
};

TrackFigures MeasureTrack(const std::vector<float>& left, const std::vector<float>& right,
                          int sampleRate);

// The loudness of the seconds from `from` to `to`: the power mean of the short-term values
// whose 3 s windows lie inside them.
double StretchLufs(const std::vector<double>& shortTerm, double from, double to);

}  // namespace music
