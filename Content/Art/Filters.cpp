/*
 * Image filters on Field and Image: a wrapping separable box blur, a levels remap, slope-based
 * relief shading, colour-ramp lookup and per-pixel blending. The colour Blur splits an Image into
 * four Fields and reuses the Field blur on each. ColourMap, Modulate and Mix pair pixels with
 * field values by flat row-major index, so their inputs should share one size.
 */
#include "Content/Art/Filters.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// One wrapping box pass along rows (horizontal) or columns.
template <class Get, class Set>
void BoxPass(int length, int lines, int radius, Get get, Set set) {
    // Dividing the window sum by its 2 * radius + 1 samples gives the mean; radius 2 gives 1/5.
    const float inv = 1.0f / static_cast<float>(2 * radius + 1);
    // The line is copied out because set() overwrites it while later outputs still need the old
    // values.
    std::vector<float> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = get(i, l);
        float sum = 0.0f;
        for (int k = -radius; k <= radius; ++k)
            sum += line[static_cast<std::size_t>(((k % length) + length) % length)];
        // Running sum: after output i, sample i - radius leaves the window and i + radius + 1
        // enters, both wrapped. With length 5 and radius 1 the first sum covers 4, 0, 1; after i =
        // 0 it drops 4 and adds 2.
        for (int i = 0; i < length; ++i) {
            set(i, l, sum * inv);
            const int out = ((i - radius) % length + length) % length;
            const int in = (i + radius + 1) % length;
            sum += line[static_cast<std::size_t>(in)] - line[static_cast<std::size_t>(out)];
        }
    }
}

}  // namespace

Field Blur(const Field& in, int radius) {
    Field out = in;
    if (radius <= 0 || in.width() == 0 || in.height() == 0) return out;
    // Each round blurs rows, then columns through swapped coordinates.
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(out.width(), out.height(), radius, [&](int i, int l) { return out.at(i, l); },
                [&](int i, int l, float v) { out.at(i, l) = v; });
        BoxPass(out.height(), out.width(), radius, [&](int i, int l) { return out.at(l, i); },
                [&](int i, int l, float v) { out.at(l, i) = v; });
    }
    return out;
}

Image Blur(const Image& in, int radius) {
    Image out = in;
    const int w = in.width(), h = in.height();
    for (int channel = 0; channel < 4; ++channel) {
        Field f(w, h);
        auto pick = [channel](Colour& c) -> float& {
            return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f.at(x, y) = pick(out.at(x, y));
        f = Blur(f, radius);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pick(out.at(x, y)) = f.at(x, y);
    }
    return out;
}

Field Levels(const Field& in, float lo, float hi) {
    Field out = in;
    const float span = hi - lo;
    // With lo 0.2 and hi 0.6, a value of 0.4 maps to 0.5; equal bounds map every value to 0.
    for (float& v : out.values()) v = std::clamp(span != 0.0f ? (v - lo) / span : 0.0f, 0.0f, 1.0f);
    return out;
}

Field Relief(const Field& height, float lx, float ly, float strength) {
    Field out(height.width(), height.height(), 1.0f);
    const float len = std::sqrt(lx * lx + ly * ly);
    if (len <= 0.0f) return out;
    lx /= len;
    ly /= len;
    for (int y = 0; y < height.height(); ++y)
        for (int x = 0; x < height.width(); ++x) {
            // Wrapped central differences: dx 0.2, light (1, 0) and strength 2 give 1 - 0.4 = 0.6;
            // results below 0 are clipped.
            const float dx = height.wrapped(x + 1, y) - height.wrapped(x - 1, y);
            const float dy = height.wrapped(x, y + 1) - height.wrapped(x, y - 1);
            // A slope that rises towards the light is lit, one that falls away is shaded.
            out.at(x, y) = std::max(0.0f, 1.0f - (dx * lx + dy * ly) * strength);
        }
    return out;
}

Colour Sample(const Ramp& ramp, float t) {
    if (ramp.empty()) return {};
    if (t <= ramp.front().first) return ramp.front().second;
    // Stops (0, A) and (0.5, B) with t = 0.25 give k = 0.5; two stops at one position give k = 1,
    // the later colour.
    for (std::size_t i = 1; i < ramp.size(); ++i) {
        if (t <= ramp[i].first) {
            const float span = ramp[i].first - ramp[i - 1].first;
            const float k = span > 0.0f ? (t - ramp[i - 1].first) / span : 1.0f;
            return Lerp(ramp[i - 1].second, ramp[i].second, k);
        }
    }
    return ramp.back().second;
}

Image ColourMap(const Field& values, const Ramp& ramp) {
    Image out(values.width(), values.height());
    for (std::size_t i = 0; i < values.values().size(); ++i)
        out.pixels()[i] = Sample(ramp, values.values()[i]);
    return out;
}

void Modulate(Image& image, const Field& factor) {
    for (std::size_t i = 0; i < image.pixels().size() && i < factor.values().size(); ++i) {
        Colour& c = image.pixels()[i];
        const float k = factor.values()[i];
        c.r *= k;
        c.g *= k;
        c.b *= k;
    }
}

void Mix(Image& a, const Image& b, const Field& mask) {
    for (std::size_t i = 0; i < a.pixels().size() && i < b.pixels().size() && i < mask.values().size(); ++i)
        a.pixels()[i] = Lerp(a.pixels()[i], b.pixels()[i], mask.values()[i]);
}

void Clamp(Image& image) {
    for (Colour& c : image.pixels()) {
        c.r = std::clamp(c.r, 0.0f, 1.0f);
        c.g = std::clamp(c.g, 0.0f, 1.0f);
        c.b = std::clamp(c.b, 0.0f, 1.0f);
        c.a = std::clamp(c.a, 0.0f, 1.0f);
    }
}

}  // namespace art
