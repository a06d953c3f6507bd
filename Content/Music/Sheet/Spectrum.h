#pragma once
// The spectrum of a stretch of sound over time: Hann-windowed FFTs summed into bands spaced
// evenly in log frequency, in decibels.

#include <cstddef>
#include <vector>

namespace music {

struct Spectrogram {
    double hopSeconds = 0.0;
    double lowHz = 0.0, highHz = 0.0;  // the lowest band starts at lowHz, the highest ends at highHz
    std::size_t bands = 0;
    std::vector<std::vector<float>> columns;  // one per hop: the power of each band in dB
};

// Column k describes the `fftSize` samples centred on `first + k * hop` samples of `mono`
// (silence beyond its ends); as many columns as hops fit into `count` samples.
Spectrogram MakeSpectrogram(const std::vector<float>& mono, int sampleRate, std::size_t first,
                            std::size_t count, std::size_t hop, std::size_t fftSize,
                            std::size_t bands, double lowHz, double highHz);

// In-place radix-2 FFT of `re` + i `im`; the size must be a power of two.
void Fft(std::vector<double>& re, std::vector<double>& im);

}  // namespace music
