#pragma once
// Small signal-processing building blocks of the synthesiser: a noise source with a fixed seed,
// band-limited oscillators, a state-variable filter, envelopes and decibel helpers.

#include <cmath>
#include <cstdint>

namespace music {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double GainToDb(double gain) { return 20.0 * std::log10(gain); }
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// White noise in [-1, 1) from a xorshift generator: the same seed gives the same sound.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(static_cast<std::int32_t>(m_state)) * (1.0f / 2147483648.0f);
    }

private:
    std::uint32_t m_state;
};

// Sawtooth with a polynomial band-limiting step, so high notes do not alias into whistles.
class SawOsc {
public:
    void SetFrequency(double hz) { m_step = hz / kSampleRate; }
    void SetPhase(double phase) { m_phase = phase; }
    double Next() {
        double value = 2.0 * m_phase - 1.0 - PolyBlep(m_phase, m_step);
        m_phase += m_step;
        if (m_phase >= 1.0) m_phase -= 1.0;
        return value;
    }

    static double PolyBlep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }

private:
    double m_phase = 0.0;
    double m_step = 0.0;
};

// Square wave built from the same band-limited step as the saw.
class SquareOsc {
public:
    void SetFrequency(double hz) { m_step = hz / kSampleRate; }
    double Next() {
        double value = m_phase < 0.5 ? 1.0 : -1.0;
        value += SawOsc::PolyBlep(m_phase, m_step);
        double shifted = m_phase + 0.5;
        if (shifted >= 1.0) shifted -= 1.0;
        value -= SawOsc::PolyBlep(shifted, m_step);
        m_phase += m_step;
        if (m_phase >= 1.0) m_phase -= 1.0;
        return value;
    }

private:
    double m_phase = 0.0;
    double m_step = 0.0;
};

// Trapezoidal state-variable filter: stays stable while its cut-off moves every sample.
class SvFilter {
public:
    void Set(double cutoffHz, double resonance) {
        const double limited = std::fmin(cutoffHz, 0.45 * kSampleRate);
        m_g = std::tan(kPi * limited / kSampleRate);
        m_k = 2.0 - 2.0 * resonance;  // resonance 0 (none) .. just under 1 (ringing)
        m_a1 = 1.0 / (1.0 + m_g * (m_g + m_k));
    }
    // One sample through the filter; low, band and high pass outputs are all kept.
    void Process(double input) {
        const double v3 = input - m_ic2;
        const double v1 = m_a1 * m_ic1 + m_g * m_a1 * v3;
        const double v2 = m_ic2 + m_g * v1;
        m_ic1 = 2.0 * v1 - m_ic1;
        m_ic2 = 2.0 * v2 - m_ic2;
        low = v2;
        band = v1;
        high = input - m_k * v1 - v2;
    }
    double low = 0.0, band = 0.0, high = 0.0;

private:
    double m_g = 0.0, m_k = 2.0, m_a1 = 1.0;
    double m_ic1 = 0.0, m_ic2 = 0.0;
};

// Attack-decay-sustain-release envelope evaluated at a time since the note began.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 1.0, release = 0.1;
    // `held` is how long the note is held; after it the level falls to 0 over `release`.
    double At(double t, double held) const {
        auto heldLevel = [&](double u) {
            if (u < attack) return u / attack;
            if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
            return sustain;
        };
        if (t < 0.0) return 0.0;
        if (t < held) return heldLevel(t);
        const double after = t - held;
        if (after >= release) return 0.0;
        return heldLevel(held) * (1.0 - after / release);
    }
    double Length(double held) const { return held + release; }
};

}  // namespace music
