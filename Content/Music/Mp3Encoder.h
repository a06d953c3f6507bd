#pragma once
// MP3 encoding of the finished mix with LAME: 192 kbit/s constant bit rate, joint stereo,
// with the LAME information frame at the start so players read the exact length and skip
// the encoder's delay and padding.

#include <cstdint>
#include <string>
#include <vector>

#include "Content/Music/StereoBuffer.h"

namespace music {

// Encodes `mix` (samples in -1..1) into `mp3`. False with a reason in `error` on failure.
bool EncodeMp3(const StereoBuffer& mix, int kbps, std::vector<std::uint8_t>& mp3,
               std::string& error);

}  // namespace music
