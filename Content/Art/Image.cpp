/*
 * Implements the colour helpers and the wrapping access of Image and Field. Both clamp negative
 * sizes to zero and store values row by row, and wrapped() and sample() reduce any integer
 * coordinate modulo the size through Wrap, so reads off one edge land on the opposite side.
 */
#include "Content/Art/Image.h"

#include <cmath>

namespace art {

namespace {
// C++ % keeps the sign of v, so negative results are shifted up: Wrap(-1, 5) is 4.
int Wrap(int v, int n) {
    int m = v % n;
    return m < 0 ? m + n : m;
}
}  // namespace

Colour Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            1.0f};
}

Colour Lerp(const Colour& a, const Colour& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Colour Scale(const Colour& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Image::Image(int width, int height, Colour fill)
    : m_width(width > 0 ? width : 0),
      m_height(height > 0 ? height : 0),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill) {}

const Colour& Image::wrapped(int x, int y) const {
    return at(Wrap(x, m_width), Wrap(y, m_height));
}

Colour Image::sample(float x, float y) const {
    // x = -0.5 floors to -1 with tx = 0.5, so it blends the last column, reached by wrapping,
    // equally with column 0.
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    const Colour top = Lerp(wrapped(x0, y0), wrapped(x0 + 1, y0), tx);
    const Colour bottom = Lerp(wrapped(x0, y0 + 1), wrapped(x0 + 1, y0 + 1), tx);
    return Lerp(top, bottom, ty);
}

Field::Field(int width, int height, float fill)
    : m_width(width > 0 ? width : 0),
      m_height(height > 0 ? height : 0),
      m_values(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill) {}

float Field::wrapped(int x, int y) const { return at(Wrap(x, m_width), Wrap(y, m_height)); }

}  // namespace art
