#include <algorithm>
#include <cmath>

#include "Content/Art/Filters.h"
#include "Content/Museum/Palette.h"
#include "Content/Pictures/Pictures.h"

namespace pictures {

using namespace art;
namespace pal = museum::palette;

namespace {

// The dive goes into the valley between the main body of the Mandelbrot set and its largest
// bulb, where spirals and little copies of the set turn up at every magnification.
constexpr double kCentreRe = -0.743643887037151;
constexpr double kCentreIm = 0.131825904205330;
// Width of the widest view on the complex plane; every later slot halves it.
constexpr double kWidestSpan = 3.0;
// The same limit for every slot, so a point is coloured alike in every picture it is in.
constexpr int kMaxIterations = 3000;
constexpr int kSamples = 3;  // per side of a pixel

bool InMainBody(double re, double im) {
    // The cardioid and the period-2 disc, where no iteration is needed.
    const double q = (re - 0.25) * (re - 0.25) + im * im;
    if (q * (q + (re - 0.25)) <= 0.25 * im * im) return true;
    return (re + 1.0) * (re + 1.0) + im * im <= 0.0625;
}

// Smooth escape count, or a negative value inside the set.
double Escape(double re, double im) {
    if (InMainBody(re, im)) return -1.0;
    double zr = 0.0, zi = 0.0;
    for (int n = 0; n < kMaxIterations; ++n) {
        const double zr2 = zr * zr, zi2 = zi * zi;
        if (zr2 + zi2 > 1.0e6) {
            const double logModulus = 0.5 * std::log(zr2 + zi2);
            return static_cast<double>(n) + 1.0 - std::log2(logModulus / std::log(2.0));
        }
        zi = 2.0 * zr * zi + im;
        zr = zr2 - zi2 + re;
    }
    return -1.0;
}

// Bands of the party's colours that repeat more slowly as the counts grow, so deep views
// are not a noise of stripes.
Colour Palette(double mu) {
    static const Ramp ramp = {
        {0.00f, pal::DeepNavy()}, {0.18f, pal::DarkTeal()}, {0.34f, pal::Teal()},
        {0.46f, pal::OffWhite()}, {0.58f, pal::Amber()},    {0.72f, pal::Orange()},
        {0.86f, Hex(0x5A1E2E)},   {1.00f, pal::DeepNavy()},
    };
    const double t = std::log(mu + 1.0) * 1.15;
    return Sample(ramp, static_cast<float>(t - std::floor(t)));
}

}  // namespace

Image ZoomPicture(int slot) {
    Image img(kZoomSize, kZoomSize);
    const double span = kWidestSpan / std::ldexp(1.0, slot);
    const double step = span / kZoomSize;
    const Colour inside = Hex(0x05070F);
    for (int y = 0; y < kZoomSize; ++y)
        for (int x = 0; x < kZoomSize; ++x) {
            float r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double px = x + (sx + 0.5) / kSamples - kZoomSize / 2.0;
                    const double py = y + (sy + 0.5) / kSamples - kZoomSize / 2.0;
                    // Rows run top-down, the imaginary axis upwards.
                    const double mu = Escape(kCentreRe + px * step, kCentreIm - py * step);
                    const Colour c = mu < 0.0 ? inside : Palette(mu);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            constexpr float kWeight = 1.0f / (kSamples * kSamples);
            img.at(x, y) = {r * kWeight, g * kWeight, b * kWeight, 1.0f};
        }
    return img;
}

}  // namespace pictures
