#pragma once
// A picture of the track for people who cannot listen: its spectrogram, the names of its
// sections, its short-term loudness and the show's landmarks, all on one time axis.

#include <string>
#include <vector>

#include "Content/Art/Image.h"
#include "Content/Music/Sheet/Landmarks.h"
#include "Content/Music/Sheet/Spectrum.h"
#include "Content/Music/Sheet/TrackFigures.h"

namespace music {

// `spectrogram` has one column per pixel of the time axis, from 0 s to the track's end.
art::Image DrawMusicSheet(const Spectrogram& spectrogram, const TrackFigures& figures,
                          const std::vector<Landmark>& landmarks);

// Pixels of the time axis per second of the track.
inline constexpr int kSheetPixelsPerSecond = 5;

}  // namespace music
