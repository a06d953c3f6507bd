#pragma once
// Integrated loudness in LUFS after ITU-R BS.1770: K-weighting, 400 ms blocks overlapping by
// 75 %, an absolute gate at -70 LUFS and a relative gate 10 LU below the gated mean.

#include <vector>

namespace music {

// Loudness of a stereo signal at `sampleRate`; -inf when every block is gated away.
double IntegratedLoudness(const std::vector<float>& left, const std::vector<float>& right,
                          int sampleRate);

}  // namespace music
