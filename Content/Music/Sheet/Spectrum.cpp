/*
 * Turns mono samples into a spectrogram: each column is a Hann-windowed FFT taken around one hop
 * position, with its bins' power summed into bands spaced evenly in log frequency and converted to
 * decibels. MakeSpectrogram builds the window and the bin-to-band tables once, then reuses one
 * re/im pair for every column and hands it to Fft, which transforms it in place.
 */
#include "Content/Music/Sheet/Spectrum.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace music {

void Fft(std::vector<double>& re, std::vector<double>& im) {
    const std::size_t n = re.size();
    // Bit-reversal permutation: j steps through the bit-reversed order of i by clearing set high
    // bits and then setting the next one, and each pair is swapped only once (when i < j). For n =
    // 8, i = 1, 2, 3 give j = 4, 2, 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    // Butterfly passes over blocks of 2, 4, ... n: position k in a block of `length` uses the
    // twiddle e^(-2πik/length), and the block's halves become a ± w·b.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        for (std::size_t start = 0; start < n; start += length)
            for (std::size_t k = 0; k < length / 2; ++k) {
                const double wr = std::cos(angle * static_cast<double>(k));
                const double wi = std::sin(angle * static_cast<double>(k));
                const std::size_t a = start + k, b = a + length / 2;
                const double xr = re[b] * wr - im[b] * wi, xi = re[b] * wi + im[b] * wr;
                re[b] = re[a] - xr;
                im[b] = im[a] - xi;
                re[a] += xr;
                im[a] += xi;
            }
    }
}

Spectrogram MakeSpectrogram(const std::vector<float>& mono, int sampleRate, std::size_t first,
                            std::size_t count, std::size_t hop, std::size_t fftSize,
                            std::size_t bands, double lowHz, double highHz) {
    Spectrogram result;
    result.hopSeconds = static_cast<double>(hop) / sampleRate;
    result.lowHz = lowHz;
    result.highHz = highHz;
    result.bands = bands;
    std::vector<double> window(fftSize);
    double windowPower = 0.0;
    for (std::size_t i = 0; i < fftSize; ++i) {
        // Periodic Hann window (divided by fftSize, not fftSize - 1); its summed square sets the
        // scale below.
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(fftSize));
        windowPower += window[i] * window[i];
    }
    // The band of every FFT bin (or none, outside lowHz .. highHz).
    std::vector<long> bandOf(fftSize / 2, -1);
    const double ratio = std::log(highHz / lowHz);
    for (std::size_t bin = 1; bin < fftSize / 2; ++bin) {
        const double hz = static_cast<double>(bin) * sampleRate / static_cast<double>(fftSize);
        if (hz < lowHz || hz >= highHz) continue;
        // Inside lowHz ..< highHz the log fraction lies in 0 ..< 1, so truncation gives a band in
        // 0 .. bands - 1; a bin halfway in log terms with 300 bands lands in band 150.
        bandOf[bin] = static_cast<long>(std::log(hz / lowHz) / ratio * static_cast<double>(bands));
    }
    // A band too narrow to hold a bin of its own (at the bottom, where bins lie far apart in
    // log frequency) reads the bin nearest its centre.
    std::vector<std::size_t> binsIn(bands, 0), nearest(bands, 0);
    for (long band : bandOf)
        if (band >= 0) ++binsIn[static_cast<std::size_t>(band)];
    for (std::size_t b = 0; b < bands; ++b) {
        const double centreHz = lowHz * std::exp(ratio * (static_cast<double>(b) + 0.5) / static_cast<double>(bands));
        nearest[b] = static_cast<std::size_t>(std::lround(centreHz * static_cast<double>(fftSize) / sampleRate));
    }
    std::vector<double> re(fftSize), im(fftSize);
    for (std::size_t centre = first; centre < first + count; centre += hop) {
        for (std::size_t i = 0; i < fftSize; ++i) {
            // Sample `centre` sits at index fftSize / 2 of the frame; positions before 0 or past
            // the end read as zero.
            const auto at = static_cast<long long>(centre + i) - static_cast<long long>(fftSize / 2);
            const bool inside = at >= 0 && at < static_cast<long long>(mono.size());
            re[i] = inside ? window[i] * mono[static_cast<std::size_t>(at)] : 0.0;
            im[i] = 0.0;
        }
        Fft(re, im);
        std::vector<double> power(bands, 0.0);
        for (std::size_t bin = 1; bin < fftSize / 2; ++bin)
            if (bandOf[bin] >= 0) power[static_cast<std::size_t>(bandOf[bin])] += re[bin] * re[bin] + im[bin] * im[bin];
        for (std::size_t b = 0; b < bands; ++b)
            if (binsIn[b] == 0) power[b] = re[nearest[b]] * re[nearest[b]] + im[nearest[b]] * im[nearest[b]];
        std::vector<float> column(bands);
        // Scaled so that a band holding a whole sine reads the sine's mean power.
        const double scale = 2.0 / (static_cast<double>(fftSize) * windowPower);
        // The 1e-12 floor keeps log10 away from zero: a silent band reads -120 dB.
        for (std::size_t b = 0; b < bands; ++b) column[b] = static_cast<float>(10.0 * std::log10(power[b] * scale + 1e-12));
        result.columns.push_back(std::move(column));
    }
    return result;
}

}  // namespace music
