#pragma once
// The one format sound is played in on every host: 44,100 Hz stereo signed 16-bit frames.

namespace sound {

inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputChannels = 2;

}  // namespace sound
