#pragma once
// Encoders that turn a picture into file bytes: JPEG (libjpeg), TGA with alpha, PNG
// (libpng). The result is empty when encoding fails.

#include <cstdint>
#include <string>
#include <vector>

#include "Content/Art/Image.h"

namespace art {

using Bytes = std::vector<std::uint8_t>;

// Channel value rounded to a byte, clamped.
std::uint8_t ToByte(float v);

Bytes EncodeJpeg(const Image& image, int quality);
// Uncompressed true-colour TGA, 32 bits with 8 alpha bits when `withAlpha`, else 24 bits;
// rows stored bottom-up (the format's default origin).
Bytes EncodeTga(const Image& image, bool withAlpha);
Bytes EncodePng(const Image& image, bool withAlpha);

// Writes bytes to a file, creating its parent folders; false on any failure.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace art
