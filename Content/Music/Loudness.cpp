#include "Content/Music/Loudness.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace music {
namespace {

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
    return Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Mean square of the K-weighted signal in each 100 ms step.
std::vector<double> StepPowers(const std::vector<float>& samples, int sampleRate) {
    Biquad shelf = HighShelf(sampleRate), pass = HighPass(sampleRate);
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

double ToLufs(double power) { return -0.691 + 10.0 * std::log10(power); }

}  // namespace

double IntegratedLoudness(const std::vector<float>& left, const std::vector<float>& right,
                          int sampleRate) {
    const std::vector<double> stepsL = StepPowers(left, sampleRate);
    const std::vector<double> stepsR = StepPowers(right, sampleRate);
    // Each 400 ms block is four 100 ms steps; both channels weigh 1.
    std::vector<double> blocks;
    for (std::size_t i = 0; i + 4 <= stepsL.size() && i + 4 <= stepsR.size(); ++i) {
        double power = 0.0;
        for (std::size_t j = i; j < i + 4; ++j) power += (stepsL[j] + stepsR[j]) / 4.0;
        blocks.push_back(power);
    }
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
    const double relativeMean = gatedMean(ToLufs(absoluteMean) - 10.0);
    if (relativeMean <= 0.0) return -std::numeric_limits<double>::infinity();
    return ToLufs(relativeMean);
}

}  // namespace music
