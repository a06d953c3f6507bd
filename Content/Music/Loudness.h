#pragma once
// Loudness after ITU-R BS.1770 and EBU Tech 3341/3342: K-weighting, integrated loudness over
// 400 ms blocks (overlapping by 75 %, absolute gate at -70 LUFS, relative gate 10 LU below the
// gated mean), short-term loudness over 3 s windows, loudness range and true peak.

#include <vector>

namespace music {

// Loudness of a stereo signal at `sampleRate`; -inf when every block is gated away.
double IntegratedLoudness(const std::vector<float>& left, const std::vector<float>& right,
                          int sampleRate);

// Short-term loudness every 100 ms: value i is the loudness of the 3 s that end at
// (i + 30) x 100 ms. Silence reads -inf.
std::vector<double> ShortTermLoudness(const std::vector<float>& left,
                                      const std::vector<float>& right, int sampleRate);

// Loudness range in LU from short-term values: the spread between their 10th and 95th
// percentiles, after the absolute gate (-70 LUFS) and a relative gate 20 LU below their
// power mean. 0 when nothing passes the gates.
double LoudnessRange(const std::vector<double>& shortTerm);

// Loudness of the power mean of short-term values from index `first` up to `end` (the
// 100 ms steps of ShortTermLoudness); -inf when the stretch is silent or empty.
double MeanLoudness(const std::vector<double>& shortTerm, std::size_t first, std::size_t end);

// Largest magnitude of the signal between its samples as well as on them: the samples are
// interpolated four times over (a windowed-sinc filter) the way a converter would play them.
float TruePeak(const std::vector<float>& samples);

}  // namespace music
