/*
 * Paints shapes into an Image and builds new images from one. Every painted shape, including
 * strokes, pasted pictures and the frame, ends in Blend, which clips to the picture, so callers
 * may pass coordinates past its edges. The anti-aliased shapes turn a pixel centre's distance from
 * the edge into a coverage k in 0..1 and hand it to Blend. The gradients and Resize fill a fresh
 * image directly through Lerp, without blending.
 */
#include "Content/Art/Draw.h"

#include <algorithm>
#include <cmath>

namespace art {

void Blend(Image& image, int x, int y, const Colour& colour, float k) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    const float a = std::clamp(colour.a * k, 0.0f, 1.0f);
    Colour& d = image.at(x, y);
    d.r += (colour.r - d.r) * a;
    d.g += (colour.g - d.g) * a;
    d.b += (colour.b - d.b) * a;
    d.a = a + d.a * (1.0f - a);
}

// The rectangle is clipped to the picture before looping, and a zero or negative w or h leaves the
// loops empty.
void FillRect(Image& image, int x, int y, int w, int h, const Colour& colour) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(image.width(), x + w), y1 = std::min(image.height(), y + h);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) Blend(image, px, py, colour);
}

// The side strips run between the top and bottom strips, so no corner pixel is blended twice,
// which would thicken a translucent colour there.
void StrokeRect(Image& image, int x, int y, int w, int h, int thickness, const Colour& colour) {
    FillRect(image, x, y, w, thickness, colour);
    FillRect(image, x, y + h - thickness, w, thickness, colour);
    FillRect(image, x, y + thickness, thickness, h - 2 * thickness, colour);
    FillRect(image, x + w - thickness, y + thickness, thickness, h - 2 * thickness, colour);
}

void FillEllipse(Image& image, float cx, float cy, float rx, float ry, const Colour& colour) {
    if (rx <= 0.0f || ry <= 0.0f) return;
    // The box reaches one pixel past each radius to include the anti-aliased fringe.
    const int x0 = std::max(0, static_cast<int>(cx - rx - 1)), x1 = std::min(image.width() - 1, static_cast<int>(cx + rx + 1));
    const int y0 = std::max(0, static_cast<int>(cy - ry - 1)), y1 = std::min(image.height() - 1, static_cast<int>(cy + ry + 1));
    const float rmin = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            const float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * rmin;  // ~pixels outside
            // A centre exactly on the edge (d = 0) gets k = 0.5. Half a pixel or more inside gets
            // full coverage, and half a pixel or more outside gets none.
            const float k = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (k > 0.0f) Blend(image, x, y, colour, k);
        }
}

void DrawLine(Image& image, float x0, float y0, float x1, float y1, float width,
              const Colour& colour) {
    const float half = width * 0.5f;
    const int bx0 = std::max(0, static_cast<int>(std::min(x0, x1) - half - 1));
    const int bx1 = std::min(image.width() - 1, static_cast<int>(std::max(x0, x1) + half + 1));
    const int by0 = std::max(0, static_cast<int>(std::min(y0, y1) - half - 1));
    const int by1 = std::min(image.height() - 1, static_cast<int>(std::max(y0, y1) + half + 1));
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            const float px = static_cast<float>(x) + 0.5f - x0, py = static_cast<float>(y) + 0.5f - y0;
            // t is the pixel centre's projection onto the segment, clamped to its ends, so the
            // ends come out round. A zero-length line becomes a dot of radius half.
            const float t = len2 > 0.0f ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
            const float ex = px - t * dx, ey = py - t * dy;
            // Coverage is full within half - 0.5 of the segment and zero beyond half + 0.5. For
            // width 2, a centre 1 pixel away gets 0.5.
            const float k = std::clamp(half + 0.5f - std::sqrt(ex * ex + ey * ey), 0.0f, 1.0f);
            if (k > 0.0f) Blend(image, x, y, colour, k);
        }
}

Image LinearGradient(int width, int height, const Colour& from, const Colour& to, bool vertical) {
    Image out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int n = vertical ? height : width;
            // Dividing by n - 1 puts `from` exactly on the first row or column and `to` on the
            // last. A picture one pixel across takes `from` throughout.
            const float t = n > 1 ? static_cast<float>(vertical ? y : x) / static_cast<float>(n - 1) : 0.0f;
            out.at(x, y) = Lerp(from, to, t);
        }
    return out;
}

Image RadialGradient(int width, int height, float cx, float cy, float radius, const Colour& inner,
                     const Colour& outer) {
    Image out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            // A radius of 0 or less paints everything `outer`.
            const float t = radius > 0.0f ? std::min(1.0f, std::sqrt(dx * dx + dy * dy) / radius) : 1.0f;
            out.at(x, y) = Lerp(inner, outer, t);
        }
    return out;
}

void PictureFrame(Image& image, int thickness) {
    const int w = image.width(), h = image.height();
    StrokeRect(image, 0, 0, w, h, thickness, Hex(0x0B0B0E));
    // The dark border is painted first, then the edges over it. For thickness 30, edge is 5, and
    // the inner edge covers pixels 25 to 29 from each side, the innermost part of the dark band.
    const int edge = std::max(1, thickness / 6);
    StrokeRect(image, 0, 0, w, h, edge, Hex(0xB08A3E));
    StrokeRect(image, thickness - edge, thickness - edge, w - 2 * (thickness - edge),
               h - 2 * (thickness - edge), edge, Hex(0xD9B45A));
}

void Paste(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx) Blend(dst, x + sx, y + sy, src.at(sx, sy));
}

Image Resize(const Image& src, int width, int height) {
    Image out(width, height);
    // An empty source leaves the new image as constructed.
    if (src.empty()) return out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // This maps output pixel centres to source pixel centres, then clamps. Enlarging a
            // width of 2 to 4 gives source x of -0.25 (clamped to 0), 0.25, 0.75 and 1.25 (clamped
            // to 1).
            const float fx = std::clamp((static_cast<float>(x) + 0.5f) * static_cast<float>(src.width()) / static_cast<float>(width) - 0.5f, 0.0f, static_cast<float>(src.width() - 1));
            const float fy = std::clamp((static_cast<float>(y) + 0.5f) * static_cast<float>(src.height()) / static_cast<float>(height) - 0.5f, 0.0f, static_cast<float>(src.height() - 1));
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            // x1 and y1 are clamped rather than wrapped, so the last column and row blend only
            // with themselves.
            const int x1 = std::min(src.width() - 1, x0 + 1), y1 = std::min(src.height() - 1, y0 + 1);
            const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
            out.at(x, y) = Lerp(Lerp(src.at(x0, y0), src.at(x1, y0), tx), Lerp(src.at(x0, y1), src.at(x1, y1), tx), ty);
        }
    return out;
}

}  // namespace art
