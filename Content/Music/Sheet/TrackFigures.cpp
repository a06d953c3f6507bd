/*
 * Measures a decoded stereo track: integrated loudness, the short-term series, loudness range and
 * true peak, then each planned section's loudness and the loudest and quietest 10 s windows, all
 * averaged from the short-term series through StretchLufs.
 */
#include "Content/Music/Sheet/TrackFigures.h"

#include <algorithm>
#include <cmath>

#include "Content/Music/Dsp.h"
#include "Content/Music/Loudness.h"
#include "Content/Music/Score.h"
#include "Content/Music/Sections.h"

namespace music {

double StretchLufs(const std::vector<double>& shortTerm, double from, double to) {
    // Value i ends at (i + 30) tenths of a second and starts three seconds earlier.
    const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(from * 10.0 - 1e-9)));
    const auto endTenths = static_cast<long long>(std::floor(to * 10.0 + 1e-9));
    if (endTenths < 30) return MeanLoudness(shortTerm, 0, 0);
    const auto end = static_cast<std::size_t>(endTenths - 30 + 1);
    return MeanLoudness(shortTerm, first, end);
}

TrackFigures MeasureTrack(const std::vector<float>& left, const std::vector<float>& right,
                          int sampleRate) {
    TrackFigures figures;
    figures.integratedLufs = IntegratedLoudness(left, right, sampleRate);
    figures.shortTerm = ShortTermLoudness(left, right, sampleRate);
    figures.rangeLu = LoudnessRange(figures.shortTerm);
    figures.truePeakDb = GainToDb(std::max(TruePeak(left), TruePeak(right)));
    for (std::size_t i = 0; i < kSectionCount; ++i)
        figures.sectionLufs.push_back(StretchLufs(figures.shortTerm, SectionStart(i), SectionEnd(i)));
    constexpr double kStretch = 10.0;
    // Infinite starting values let the first stretch replace both; the strict comparisons keep the
    // earliest of equal stretches.
    figures.loudest = {0.0, -INFINITY};
    figures.quietest = {0.0, INFINITY};
    for (double start = 20.0; start + kStretch <= kFadeStart + 1e-9; start += 1.0) {
        const double lufs = StretchLufs(figures.shortTerm, start, start + kStretch);
        if (lufs > figures.loudest.lufs) figures.loudest = {start, lufs};
        if (lufs < figures.quietest.lufs) figures.quietest = {start, lufs};
    }
    return figures;
}

}  // namespace music
