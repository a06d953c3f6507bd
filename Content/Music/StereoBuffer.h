#pragma once
// A stereo block of float samples at 44,100 Hz that instruments add their notes into. A block
// may hold only a stretch of the track (from frame `first` on), so that a bus that plays in one
// part of the track needs no buffer as long as the track.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Content/Music/Dsp.h"

namespace music {

struct StereoBuffer {
    explicit StereoBuffer(std::size_t frames = 0, std::int64_t firstFrame = 0)
        : left(frames, 0.0f), right(frames, 0.0f), first(firstFrame) {}

    std::size_t Frames() const { return left.size(); }
    // Adds one frame of the track; frames outside the buffer (a note ringing past the end) are
    // dropped.
    void Add(std::int64_t frame, double l, double r) {
        frame -= first;
        if (frame < 0 || static_cast<std::size_t>(frame) >= left.size()) return;
        left[static_cast<std::size_t>(frame)] += static_cast<float>(l);
        right[static_cast<std::size_t>(frame)] += static_cast<float>(r);
    }
    // Adds `other` where the two overlap in the track.
    void Mix(const StereoBuffer& other, double gain) {
        const std::int64_t from = std::max(first, other.first);
        const std::int64_t end = std::min(first + static_cast<std::int64_t>(Frames()),
                                          other.first + static_cast<std::int64_t>(other.Frames()));
        const auto g = static_cast<float>(gain);
        for (std::int64_t frame = from; frame < end; ++frame) {
            const auto i = static_cast<std::size_t>(frame - first);
            const auto j = static_cast<std::size_t>(frame - other.first);
            left[i] += g * other.left[j];
            right[i] += g * other.right[j];
        }
    }

    std::vector<float> left, right;
    std::int64_t first = 0;  // the track frame that left[0] and right[0] hold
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
