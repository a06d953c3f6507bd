#include "Content/Music/Effects.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace music {
namespace {

class Comb {
public:
    explicit Comb(std::size_t size) : m_line(size, 0.0f) {}
    float Process(float input, float feedback, float damp) {
        const float output = m_line[m_index];
        m_store = output * (1.0f - damp) + m_store * damp;
        m_line[m_index] = input + m_store * feedback;
        if (++m_index == m_line.size()) m_index = 0;
        return output;
    }

private:
    std::vector<float> m_line;
    std::size_t m_index = 0;
    float m_store = 0.0f;
};

class AllPass {
public:
    explicit AllPass(std::size_t size) : m_line(size, 0.0f) {}
    float Process(float input) {
        const float delayed = m_line[m_index];
        m_line[m_index] = input + delayed * 0.5f;
        if (++m_index == m_line.size()) m_index = 0;
        return delayed - input;
    }

private:
    std::vector<float> m_line;
    std::size_t m_index = 0;
};

// Delay lengths in samples at 44.1 kHz; the right side is spread by 23 samples.
constexpr std::size_t kCombSizes[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::size_t kAllPassSizes[4] = {556, 441, 341, 225};
constexpr std::size_t kStereoSpread = 23;

// One side of the room: eight combs in parallel, then four all-passes in a row, fed one sample
// at a time so that a bus can be reverberated while it is mixed, with no wet copy of it.
class RoomSide {
public:
    RoomSide(std::size_t spread, float feedback, float damp) : m_feedback(feedback), m_damp(damp) {
        for (std::size_t size : kCombSizes) m_combs.emplace_back(size + spread);
        for (std::size_t size : kAllPassSizes) m_allPasses.emplace_back(size + spread);
    }
    float Process(float in) {
        float sum = 0.0f;
        for (Comb& comb : m_combs) sum += comb.Process(in, m_feedback, m_damp);
        for (AllPass& pass : m_allPasses) sum = pass.Process(sum);
        return sum;
    }

private:
    std::vector<Comb> m_combs;
    std::vector<AllPass> m_allPasses;
    float m_feedback, m_damp;
};

// The room as a pair of sides, the right one spread a little from the left.
struct Room {
    Room(double roomSize, double damping)
        : left(0, Feedback(roomSize), Damp(damping)),
          right(kStereoSpread, Feedback(roomSize), Damp(damping)) {}
    static float Feedback(double roomSize) { return static_cast<float>(0.7 + 0.28 * roomSize); }
    static float Damp(double damping) { return static_cast<float>(0.4 * damping); }
    // Both sides hear the same mono sum of the dry frame.
    static float Input(float l, float r) { return 0.015f * (l + r); }

    RoomSide left, right;
};

// The frame of a bus at a track frame, silence outside the stretch it holds.
void FrameAt(const StereoBuffer& buffer, std::int64_t frame, float& l, float& r) {
    const std::int64_t i = frame - buffer.first;
    if (i < 0 || i >= static_cast<std::int64_t>(buffer.Frames())) {
        l = r = 0.0f;
        return;
    }
    l = buffer.left[static_cast<std::size_t>(i)];
    r = buffer.right[static_cast<std::size_t>(i)];
}

// The ping-pong delay's memory: the last `length` frames of the dry left side and of both
// echoes, all it needs to work out the next echo without a copy of the whole bus.
class EchoLine {
public:
    EchoLine(std::size_t length, float feedback)
        : m_dry(length, 0.0f), m_echoL(length, 0.0f), m_echoR(length, 0.0f), m_feedback(feedback) {}
    // Takes the next dry left sample (only the left feeds the echo) and gives this frame's echoes.
    void Next(float dryLeft, float& echoL, float& echoR) {
        // Left hears the right's echo and the other way round, so the repeats bounce.
        echoL = m_dry[m_index] + m_feedback * m_echoR[m_index];
        echoR = m_feedback * m_echoL[m_index];
        m_dry[m_index] = dryLeft;
        m_echoL[m_index] = echoL;
        m_echoR[m_index] = echoR;
        if (++m_index == m_dry.size()) m_index = 0;
    }

private:
    std::vector<float> m_dry, m_echoL, m_echoR;
    std::size_t m_index = 0;
    float m_feedback;
};

}  // namespace

StereoBuffer Reverb(const StereoBuffer& input, double roomSize, double damping) {
    StereoBuffer wet(input.Frames(), input.first);
    Room room(roomSize, damping);
    for (std::size_t i = 0; i < input.Frames(); ++i) {
        const float in = Room::Input(input.left[i], input.right[i]);
        wet.left[i] = room.left.Process(in);
        wet.right[i] = room.right.Process(in);
    }
    return wet;
}

void AddReverb(const StereoBuffer& input, StereoBuffer& out, double roomSize, double damping,
               double gain) {
    Room room(roomSize, damping);
    const auto g = static_cast<float>(gain);
    // The room is silent before the input starts and rings on after it ends, to the end of
    // `out`. Each frame is read before it is written, so `input` may be `out` itself.
    const std::int64_t end = out.first + static_cast<std::int64_t>(out.Frames());
    for (std::int64_t frame = std::max(input.first, out.first); frame < end; ++frame) {
        float l, r;
        FrameAt(input, frame, l, r);
        const float in = Room::Input(l, r);
        const float wetL = room.left.Process(in);
        const float wetR = room.right.Process(in);
        const auto i = static_cast<std::size_t>(frame - out.first);
        out.left[i] += g * wetL;
        out.right[i] += g * wetR;
    }
}

void PingPongDelay(StereoBuffer& buffer, double delay, double feedback, double mix) {
    const auto length = static_cast<std::size_t>(std::llround(delay * kSampleRate));
    if (length == 0 || length >= buffer.Frames()) return;
    // The echoes are of the dry sound only: the line keeps each dry frame from before the mix
    // adds to it, so the mix hears each echo once.
    EchoLine line(length, static_cast<float>(feedback));
    const auto m = static_cast<float>(mix);
    for (std::size_t i = 0; i < buffer.Frames(); ++i) {
        float echoL, echoR;
        line.Next(buffer.left[i], echoL, echoR);
        buffer.left[i] += m * echoL;
        buffer.right[i] += m * echoR;
    }
}

void FadeOut(StereoBuffer& buffer, double start, double end) {
    const std::int64_t first = SecondsToFrame(start);
    const std::int64_t last = SecondsToFrame(end);
    for (std::int64_t i = std::max<std::int64_t>(first, 0);
         i < static_cast<std::int64_t>(buffer.Frames()); ++i) {
        double gain = 0.0;
        if (i < last) {
            // A raised-cosine fall sounds even all the way down.
            const double x = static_cast<double>(i - first) / static_cast<double>(last - first);
            gain = 0.5 * (1.0 + std::cos(kPi * x));
        }
        buffer.left[static_cast<std::size_t>(i)] *= static_cast<float>(gain);
        buffer.right[static_cast<std::size_t>(i)] *= static_cast<float>(gain);
    }
}

LimitReport Limit(StereoBuffer& buffer, double ceiling, double lookAhead, double release) {
    const std::size_t n = buffer.Frames();
    const auto window = std::max<std::size_t>(1, static_cast<std::size_t>(lookAhead * kSampleRate));
    // The gain each frame needs on its own (worked out where it is asked for: the track is long
    // and a table of it would be as big as the track).
    auto need = [&](std::size_t i) {
        const float peak = std::max(std::fabs(buffer.left[i]), std::fabs(buffer.right[i]));
        return peak > ceiling ? static_cast<float>(ceiling / peak) : 1.0f;
    };
    // Smallest need over the next `window` frames (a sliding minimum).
    std::vector<float> ahead(n);
    std::deque<std::size_t> candidates;
    for (std::size_t i = n; i-- > 0;) {
        const float needed = need(i);
        while (!candidates.empty() && need(candidates.back()) >= needed) candidates.pop_back();
        candidates.push_back(i);
        while (candidates.front() >= i + window) candidates.pop_front();
        ahead[i] = need(candidates.front());
    }
    // Recover slowly after a peak, never above what is needed.
    const auto recover = static_cast<float>(1.0 / (release * kSampleRate));
    float held = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        held = std::min(ahead[i], held + recover);
        ahead[i] = held;
    }
    // Averaging over the window turns the steps into ramps; each frame's gain stays below its
    // own need because every window it is averaged over contains that frame.
    double sum = 0.0, lowest = 1.0;
    std::size_t cutOverOneDb = 0;
    const double oneDb = DbToGain(-1.0);
    for (std::size_t i = 0; i < n; ++i) {
        sum += ahead[i];
        if (i >= window) sum -= ahead[i - window];
        const std::size_t count = std::min(i + 1, window);
        const double gain = sum / static_cast<double>(count);
        buffer.left[i] *= static_cast<float>(gain);
        buffer.right[i] *= static_cast<float>(gain);
        lowest = std::min(lowest, gain);
        if (gain < oneDb) ++cutOverOneDb;
    }
    // The running sum can land a hair under 1 where nothing was cut.
    return {lowest < 1.0 - 1e-9 ? GainToDb(lowest) : 0.0, static_cast<double>(cutOverOneDb) / kSampleRate};
}

float PeakOf(const StereoBuffer& buffer) {
    float peak = 0.0f;
    for (std::size_t i = 0; i < buffer.Frames(); ++i)
        peak = std::max({peak, std::fabs(buffer.left[i]), std::fabs(buffer.right[i])});
    return peak;
}

}  // namespace music
