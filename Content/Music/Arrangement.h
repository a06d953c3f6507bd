#pragma once
// The arrangement: which instrument plays which note when, section by section, and the mix of
// the buses into the finished master (faded to silence, limited, at the target loudness).

#include "Content/Music/StereoBuffer.h"

namespace music {

struct MasterReport {
    double loudnessLufs = 0.0;  // integrated loudness of the master
    float peak = 0.0f;          // largest sample magnitude of the master
    // The limiter's deepest cut (dB) and how long it cut by more than 1 dB, in the round
    // that cut most.
    double limiterDeepestDb = 0.0;
    double limiterSecondsOverOneDb = 0.0;
};

// Renders the whole 320-second track, holding no more than two buses as long as the track at
// once.
StereoBuffer RenderTrack(double targetLufs, MasterReport& report);

// The individual buses, exposed so each can be checked on its own.
StereoBuffer RenderDrums();
StereoBuffer RenderBreakdownHits();  // starts at the first hit
StereoBuffer RenderHarmony();  // pads, bass and arpeggios
StereoBuffer RenderLeads();

}  // namespace music
