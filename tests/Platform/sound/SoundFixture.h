#pragma once
// Small MP3 streams for the sound tests, encoded at run time by the track's own encoder.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Content/Music/Mp3Encoder.h"
#include "Content/Music/StereoBuffer.h"

namespace fixture {

// `seconds` of a rising sweep with a different tone on each side, so that every stretch of
// the stream sounds different from every other.
inline std::vector<std::uint8_t> SweepMp3(double seconds, int kbps = 192) {
    music::StereoBuffer sound(static_cast<std::size_t>(seconds * music::kSampleRate));
    double phaseL = 0.0, phaseR = 0.0;
    for (std::size_t i = 0; i < sound.Frames(); ++i) {
        const double t = static_cast<double>(i) / music::kSampleRate;
        phaseL += (200.0 + 400.0 * t) / music::kSampleRate;
        phaseR += (300.0 + 250.0 * t) / music::kSampleRate;
        sound.left[i] = static_cast<float>(0.5 * std::sin(2.0 * music::kPi * phaseL));
        sound.right[i] = static_cast<float>(0.4 * std::sin(2.0 * music::kPi * phaseR));
    }
    std::vector<std::uint8_t> mp3;
    std::string error;
    music::EncodeMp3(sound, kbps, mp3, error);
    return mp3;
}

}  // namespace fixture
