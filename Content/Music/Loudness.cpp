/*
 * Measures loudness following the ITU-R BS.1770 scheme, and also the sample and inter-sample peak.
 * Each channel is first K-weighted and reduced to the mean power of every 100 ms step by
 * StepPowers; every loudness measure is built from these steps. IntegratedLoudness joins them into
 * overlapping 400 ms blocks and gates them. ShortTermLoudness gives a 3 s loudness every 100 ms,
 * which LoudnessRange and MeanLoudness then reduce further. TruePeak works on raw samples, using a
 * shared table of interpolation taps built once.
 */
#include "Content/Music/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace music {
namespace {

// Transposed direct form II: `z1` and `z2` carry the filter's memory from one sample to the next.
// The feedback terms are subtracted, so `a1` and `a2` are the denominator coefficients as written.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
    double Process(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages (a high shelf of about +4 dB above 1.5 kHz and a high pass near
// 38 Hz), designed for any sample rate from their analogue prototypes.
Biquad HighShelf(int sampleRate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tan pre-warp places the analogue corner exactly at `f0` after the bilinear transform,
    // whatever the sample rate.
    const double k = std::tan(std::numbers::pi * f0 / sampleRate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return Biquad{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                  (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                  (1.0 - k / q + k * k) / a0};
}

Biquad HighPass(int sampleRate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / sampleRate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 puts both zeros at DC, so a constant input is removed entirely.
    return Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Mean square of the K-weighted signal in each 100 ms step.
std::vector<double> StepPowers(const std::vector<float>& samples, int sampleRate) {
    // One pair of filters runs across the whole channel, so the filter state carries over from one
    // step into the next.
    Biquad shelf = HighShelf(sampleRate), pass = HighPass(sampleRate);
    // At 44.1 kHz a step is 4410 samples. A trailing part-step is dropped, so 10.05 s of audio
    // gives 100 steps.
    const std::size_t step = static_cast<std::size_t>(sampleRate) / 10;
    std::vector<double> powers;
    double sum = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double y = pass.Process(shelf.Process(samples[i]));
        sum += y * y;
        if ((i + 1) % step == 0) {
            powers.push_back(sum / static_cast<double>(step));
            sum = 0.0;
        }
    }
    return powers;
}

// The -0.691 offset is the standard's calibration. ToPower inverts ToLufs exactly.
double ToLufs(double power) { return -0.691 + 10.0 * std::log10(power); }
double ToPower(double lufs) { return std::pow(10.0, (lufs + 0.691) / 10.0); }

constexpr double kNoLoudness = -std::numeric_limits<double>::infinity();

// The interpolation filter of the true-peak meter: for each of the three points between two
// samples, 16 taps of a Kaiser-windowed sinc, scaled so each phase passes a constant
// unchanged.
constexpr int kTaps = 16;
constexpr int kPhases = 4;
using PhaseTaps = std::array<double, kTaps>;

double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 30; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

std::array<PhaseTaps, kPhases - 1> InterpolationTaps() {
    constexpr double kBeta = 8.0;
    // Only the three points in between are needed. The point on a sample is the sample itself.
    std::array<PhaseTaps, kPhases - 1> phases{};
    for (int p = 1; p < kPhases; ++p) {
        PhaseTaps& taps = phases[static_cast<std::size_t>(p - 1)];
        double sum = 0.0;
        for (int k = 0; k < kTaps; ++k) {
            // Distance from the point between samples to input sample k (centred on tap 7).
            const double x = (k - (kTaps / 2 - 1)) - static_cast<double>(p) / kPhases;
            const double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double r = x / (kTaps / 2.0);
            const double window = BesselI0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / BesselI0(kBeta);
            taps[static_cast<std::size_t>(k)] = sinc * window;
            sum += taps[static_cast<std::size_t>(k)];
        }
        // After this each phase sums to 1, so a constant input comes out unchanged.
        for (double& tap : taps) tap /= sum;
    }
    return phases;
}

}  // namespace

double IntegratedLoudness(const std::vector<float>& left, const std::vector<float>& right,
                          int sampleRate) {
    const std::vector<double> stepsL = StepPowers(left, sampleRate);
    const std::vector<double> stepsR = StepPowers(right, sampleRate);
    // Each 400 ms block is four 100 ms steps; both channels weigh 1.
    std::vector<double> blocks;
    // Blocks start every step, so consecutive 400 ms blocks overlap by three quarters. Fewer than
    // four steps (under 400 ms) gives no blocks, and the result is -infinity.
    for (std::size_t i = 0; i + 4 <= stepsL.size() && i + 4 <= stepsR.size(); ++i) {
        double power = 0.0;
        // This is the sum of the two channels' mean powers. For example, steps all at 0.01 on both
        // sides give a block power of 0.02.
        for (std::size_t j = i; j < i + 4; ++j) power += (stepsL[j] + stepsR[j]) / 4.0;
        blocks.push_back(power);
    }
    // Blocks are averaged in power, not in LUFS. Zero-power blocks are skipped before the log.
    auto gatedMean = [&](double thresholdLufs) {
        double sum = 0.0;
        std::size_t count = 0;
        for (double power : blocks)
            if (power > 0.0 && ToLufs(power) > thresholdLufs) {
                sum += power;
                ++count;
            }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double absoluteMean = gatedMean(-70.0);
    if (absoluteMean <= 0.0) return -std::numeric_limits<double>::infinity();
    // The second pass keeps only blocks louder than 10 LU below the mean of the first pass. This
    // stops quiet passages from pulling the result down.
    const double relativeMean = gatedMean(ToLufs(absoluteMean) - 10.0);
    if (relativeMean <= 0.0) return -std::numeric_limits<double>::infinity();
    return ToLufs(relativeMean);
}

std::vector<double> ShortTermLoudness(const std::vector<float>& left,
                                      const std::vector<float>& right, int sampleRate) {
    constexpr std::size_t kWindowSteps = 30;  // 3 s of 100 ms steps
    const std::vector<double> stepsL = StepPowers(left, sampleRate);
    const std::vector<double> stepsR = StepPowers(right, sampleRate);
    const std::size_t steps = std::min(stepsL.size(), stepsR.size());
    std::vector<double> loudness;
    // A running sum would let rounding errors pile up over five minutes; 30 additions a step
    // cost nothing next to the filtering.
    for (std::size_t end = kWindowSteps; end <= steps; ++end) {
        double power = 0.0;
        for (std::size_t j = end - kWindowSteps; j < end; ++j) power += stepsL[j] + stepsR[j];
        power /= static_cast<double>(kWindowSteps);
        loudness.push_back(power > 0.0 ? ToLufs(power) : kNoLoudness);
    }
    return loudness;
}

double LoudnessRange(const std::vector<double>& shortTerm) {
    std::vector<double> gated;
    for (double value : shortTerm)
        if (value > -70.0) gated.push_back(value);
    if (gated.empty()) return 0.0;
    // The power mean is never above the loudest value, so at least that value survives the
    // relative gate and `gated` stays non-empty.
    const double relativeGate = MeanLoudness(gated, 0, gated.size()) - 20.0;
    std::erase_if(gated, [&](double value) { return value <= relativeGate; });
    std::sort(gated.begin(), gated.end());
    auto percentile = [&](double p) {
        // The index is rounded to the nearest entry. With 101 values, the 95th and 10th
        // percentiles are entries 95 and 10.
        const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(gated.size() - 1)));
        return gated[index];
    };
    return percentile(0.95) - percentile(0.10);
}

double MeanLoudness(const std::vector<double>& shortTerm, std::size_t first, std::size_t end) {
    end = std::min(end, shortTerm.size());
    if (first >= end) return kNoLoudness;
    double power = 0.0;
    // A -infinity entry adds no power but still counts in the divisor, so silent windows pull the
    // mean down as silence would.
    for (std::size_t i = first; i < end; ++i)
        if (std::isfinite(shortTerm[i])) power += ToPower(shortTerm[i]);
    power /= static_cast<double>(end - first);
    return power > 0.0 ? ToLufs(power) : kNoLoudness;
}

float TruePeak(const std::vector<float>& samples) {
    // The function-local static builds the tap table on the first call only; later calls reuse it.
    static const std::array<PhaseTaps, kPhases - 1> phases = InterpolationTaps();
    const auto n = static_cast<std::ptrdiff_t>(samples.size());
    double peak = 0.0;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        peak = std::max(peak, std::fabs(static_cast<double>(samples[static_cast<std::size_t>(i)])));
        // The points between sample i and i + 1, from the taps around them; beyond either end
        // the signal is silent.
        const std::ptrdiff_t from = i - (kTaps / 2 - 1);
        // The 16 taps reach from sample i - 7 to i + 8. Only near the two ends does the slower,
        // bounds-checked path run.
        const bool inside = from >= 0 && from + kTaps <= n;
        for (const PhaseTaps& taps : phases) {
            double value = 0.0;
            if (inside) {
                const float* window = samples.data() + from;
                for (std::size_t k = 0; k < kTaps; ++k) value += taps[k] * window[k];
            } else {
                for (std::ptrdiff_t k = 0; k < kTaps; ++k) {
                    const std::ptrdiff_t j = from + k;
                    if (j >= 0 && j < n) value += taps[static_cast<std::size_t>(k)] * samples[static_cast<std::size_t>(j)];
                }
            }
            peak = std::max(peak, std::fabs(value));
        }
    }
    // The result is a linear magnitude, not decibels, and at least the largest sample magnitude.
    return static_cast<float>(peak);
}

}  // namespace music
