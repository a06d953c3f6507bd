#pragma once
// Effects applied to whole buses of the mix: reverb, echo, the closing fade and the
// master limiter that keeps every sample below the ceiling.

#include "Content/Music/StereoBuffer.h"

namespace music {

// A stereo room reverb (eight combs and four all-passes per side); returns only the wet sound.
StereoBuffer Reverb(const StereoBuffer& input, double roomSize, double damping);

// Adds the same wet sound, times `gain`, straight into `out` as it is worked out, frame by
// frame (the same sums as mixing the result of Reverb, without a wet copy of the bus). The
// room keeps ringing to the end of `out`. `input` may be `out` itself.
void AddReverb(const StereoBuffer& input, StereoBuffer& out, double roomSize, double damping,
               double gain);

// A ping-pong echo, `delay` seconds per repeat, each repeat `feedback` as loud; adds in place.
void PingPongDelay(StereoBuffer& buffer, double delay, double feedback, double mix);

// Multiplies by a gain that is 1 before `start`, falls smoothly to 0 at `end` and stays 0.
void FadeOut(StereoBuffer& buffer, double start, double end);

// How hard a limiter worked: its deepest cut and how long it cut by more than 1 dB.
struct LimitReport {
    double deepestDb = 0.0;       // 0 or negative
    double secondsOverOneDb = 0.0;
};

// Look-ahead peak limiter: the gain drops ahead of every peak so that no sample exceeds
// `ceiling`, and recovers over `release` seconds. Works on the whole buffer at once.
LimitReport Limit(StereoBuffer& buffer, double ceiling, double lookAhead, double release);

float PeakOf(const StereoBuffer& buffer);

}  // namespace music
