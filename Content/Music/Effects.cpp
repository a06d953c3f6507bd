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

void ReverbSide(const StereoBuffer& input, std::vector<float>& out, std::size_t spread,
                float feedback, float damp) {
    std::vector<Comb> combs;
    std::vector<AllPass> allPasses;
    for (std::size_t size : kCombSizes) combs.emplace_back(size + spread);
    for (std::size_t size : kAllPassSizes) allPasses.emplace_back(size + spread);
    for (std::size_t i = 0; i < input.Frames(); ++i) {
        const float in = 0.015f * (input.left[i] + input.right[i]);
        float sum = 0.0f;
        for (Comb& comb : combs) sum += comb.Process(in, feedback, damp);
        for (AllPass& pass : allPasses) sum = pass.Process(sum);
        out[i] = sum;
    }
}

}  // namespace

StereoBuffer Reverb(const StereoBuffer& input, double roomSize, double damping) {
    StereoBuffer wet(input.Frames());
    const auto feedback = static_cast<float>(0.7 + 0.28 * roomSize);
    const auto damp = static_cast<float>(0.4 * damping);
    ReverbSide(input, wet.left, 0, feedback, damp);
    ReverbSide(input, wet.right, kStereoSpread, feedback, damp);
    return wet;
}

void PingPongDelay(StereoBuffer& buffer, double delay, double feedback, double mix) {
    const auto length = static_cast<std::size_t>(std::llround(delay * kSampleRate));
    if (length == 0 || length >= buffer.Frames()) return;
    // All echoes are computed before any is mixed in, so they are echoes of the dry sound only
    // and the mix hears each of them once.
    std::vector<float> echoL(buffer.Frames(), 0.0f), echoR(buffer.Frames(), 0.0f);
    const auto fb = static_cast<float>(feedback);
    for (std::size_t i = length; i < buffer.Frames(); ++i) {
        // Left hears the right's echo and the other way round, so the repeats bounce.
        echoL[i] = buffer.left[i - length] + fb * echoR[i - length];
        echoR[i] = fb * echoL[i - length];
    }
    const auto m = static_cast<float>(mix);
    for (std::size_t i = 0; i < buffer.Frames(); ++i) {
        buffer.left[i] += m * echoL[i];
        buffer.right[i] += m * echoR[i];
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

void Limit(StereoBuffer& buffer, double ceiling, double lookAhead, double release) {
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
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += ahead[i];
        if (i >= window) sum -= ahead[i - window];
        const std::size_t count = std::min(i + 1, window);
        const double gain = sum / static_cast<double>(count);
        buffer.left[i] *= static_cast<float>(gain);
        buffer.right[i] *= static_cast<float>(gain);
    }
}

float PeakOf(const StereoBuffer& buffer) {
    float peak = 0.0f;
    for (std::size_t i = 0; i < buffer.Frames(); ++i)
        peak = std::max({peak, std::fabs(buffer.left[i]), std::fabs(buffer.right[i])});
    return peak;
}

}  // namespace music
