#pragma once
// A stereo block of float samples at 44,100 Hz that instruments add their notes into.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Content/Music/Dsp.h"

namespace music {

struct StereoBuffer {
    explicit StereoBuffer(std::size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}

    std::size_t Frames() const { return left.size(); }
    // Adds one frame; frames outside the buffer (a note ringing past the end) are dropped.
    void Add(std::int64_t frame, double l, double r) {
        if (frame < 0 || static_cast<std::size_t>(frame) >= left.size()) return;
        left[static_cast<std::size_t>(frame)] += static_cast<float>(l);
        right[static_cast<std::size_t>(frame)] += static_cast<float>(r);
    }
    void Mix(const StereoBuffer& other, double gain) {
        const std::size_t n = other.Frames() < Frames() ? other.Frames() : Frames();
        const auto g = static_cast<float>(gain);
        for (std::size_t i = 0; i < n; ++i) {
            left[i] += g * other.left[i];
            right[i] += g * other.right[i];
        }
    }

    std::vector<float> left, right;
};

inline std::int64_t SecondsToFrame(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * kSampleRate));
}

// Equal-power panning: -1 is hard left, 0 the centre, +1 hard right.
struct Pan {
    explicit Pan(double position)
        : left(std::cos((position + 1.0) * kPi / 4.0)), right(std::sin((position + 1.0) * kPi / 4.0)) {}
    double left, right;
};

}  // namespace music
