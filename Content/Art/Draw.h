#pragma once
// Shapes painted over a picture: rectangles, frames, discs and gradients. Each takes a
// colour whose alpha says how much of it covers what is below.

#include "Content/Art/Image.h"

namespace art {

// Paints `colour` over the pixel with coverage k (0..1) times the colour's alpha.
void Blend(Image& image, int x, int y, const Colour& colour, float k = 1.0f);

void FillRect(Image& image, int x, int y, int w, int h, const Colour& colour);
// A border of `thickness` pixels just inside the rectangle.
void StrokeRect(Image& image, int x, int y, int w, int h, int thickness, const Colour& colour);
// An anti-aliased filled disc (or ellipse with rx != ry).
void FillEllipse(Image& image, float cx, float cy, float rx, float ry, const Colour& colour);
// An anti-aliased line of the given width.
void DrawLine(Image& image, float x0, float y0, float x1, float y1, float width,
              const Colour& colour);

// Top-to-bottom (vertical) or left-to-right gradient over the whole picture.
Image LinearGradient(int width, int height, const Colour& from, const Colour& to, bool vertical);
// From `inner` at (cx, cy) to `outer` at distance `radius` and beyond.
Image RadialGradient(int width, int height, float cx, float cy, float radius, const Colour& inner,
                     const Colour& outer);

// A black picture frame with a thin brass edge around the border of the picture.
void PictureFrame(Image& image, int thickness);

// Copies `src` over `dst` at (x, y), blending by the source's alpha.
void Paste(Image& dst, const Image& src, int x, int y);
// Resamples to a new size (bilinear, not wrapping at the edges).
Image Resize(const Image& src, int width, int height);

}  // namespace art
