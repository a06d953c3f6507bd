#pragma once
// Filters on fields and pictures: blur, contrast, relief shading, colour maps, blending.

#include <initializer_list>
#include <utility>
#include <vector>

#include "Content/Art/Image.h"

namespace art {

// Box blur of the given radius applied three times (close to a Gaussian); wraps at the
// edges so a tileable input stays tileable.
Field Blur(const Field& in, int radius);
Image Blur(const Image& in, int radius);

// Linear remap of values so that [lo, hi] becomes [0, 1], clamped.
Field Levels(const Field& in, float lo, float hi);

// Per-pixel light factor of a height field seen under a light from direction (lx, ly)
// (in the picture's plane, pointing from the light) with the given strength; 1 is flat.
Field Relief(const Field& height, float lx, float ly, float strength);

// A colour ramp: stops at positions 0..1, linearly interpolated.
using Ramp = std::vector<std::pair<float, Colour>>;
Colour Sample(const Ramp& ramp, float t);
Image ColourMap(const Field& values, const Ramp& ramp);

// Multiplies each pixel's colour by the field's value (its alpha is kept).
void Modulate(Image& image, const Field& factor);
// a := a * (1 - mask) + b * mask
void Mix(Image& a, const Image& b, const Field& mask);
// Each pixel's colour channels clamped to [0, 1].
void Clamp(Image& image);

}  // namespace art
