#pragma once
// A picture in floating-point RGBA (0..1 per channel, straight alpha) that the operators
// of this folder read and write. Coordinates wrap where an operator asks for it, so
// textures built from wrapping operators tile without seams.

#include <cstddef>
#include <vector>

namespace art {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

// "#1FB5A8" style constant; the alpha is opaque.
Colour Hex(unsigned rgb);
Colour Lerp(const Colour& a, const Colour& b, float t);
Colour Scale(const Colour& c, float k);  // colour channels only

class Image {
public:
    Image() = default;
    Image(int width, int height, Colour fill = {});

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_pixels.empty(); }

    Colour& at(int x, int y) { return m_pixels[Index(x, y)]; }
    const Colour& at(int x, int y) const { return m_pixels[Index(x, y)]; }
    // The pixel at (x, y) taken modulo the size: the picture repeats in both directions.
    const Colour& wrapped(int x, int y) const;
    // Bilinear sample at pixel coordinates, wrapping.
    Colour sample(float x, float y) const;

    std::vector<Colour>& pixels() { return m_pixels; }
    const std::vector<Colour>& pixels() const { return m_pixels; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<Colour> m_pixels;
};

// A single-channel field (heights, masks, coverage) of the same size rules.
class Field {
public:
    Field() = default;
    Field(int width, int height, float fill = 0.0f);

    int width() const { return m_width; }
    int height() const { return m_height; }
    float& at(int x, int y) { return m_values[Index(x, y)]; }
    float at(int x, int y) const { return m_values[Index(x, y)]; }
    float wrapped(int x, int y) const;
    std::vector<float>& values() { return m_values; }
    const std::vector<float>& values() const { return m_values; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_values;
};

}  // namespace art
