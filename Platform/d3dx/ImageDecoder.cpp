// Picks the decoder for a block of bytes by its signature.

#include <cstdint>
#include <cstring>

#include "Platform/d3dx/ImageDecoders.h"

namespace {

// This is false when fewer than `length` bytes remain, so a short block never matches.
bool StartsWith(const ByteCursor& data, const void* magic, std::size_t length) {
    const std::uint8_t* p = data.peek(length);
    return p && std::memcmp(p, magic, length) == 0;
}

// A headerless bitmap starts with the size of its information header.
bool LooksLikeDib(const ByteCursor& data) {
    // The header size is at byte 0 and the plane count at byte 12, as in the bitmap information
    // header.
    const std::uint8_t* p = data.peek(16);
    if (!p) return false;
    std::uint32_t headerSize;
    std::uint16_t planes;
    std::memcpy(&headerSize, p, 4);
    std::memcpy(&planes, p + 12, 2);
    // These are the sizes of the known information-header versions. Together with one plane, they
    // mark a bitmap that has no file header.
    const bool knownSize = headerSize == 40 || headerSize == 52 || headerSize == 56 ||
                           headerSize == 108 || headerSize == 124;
    return knownSize && planes == 1;
}

}  // namespace

bool DecodeImage(const void* data, std::size_t size, DecodedImage& out, std::string& error) {
    out = DecodedImage{};
    const ByteCursor cursor(data, size);
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const std::uint8_t kJpeg[3] = {0xFF, 0xD8, 0xFF};
    // Signatures are tried first and TGA last, because it has none. A TGA failure's own message is
    // replaced by the generic one.
    if (StartsWith(cursor, "DDS ", 4)) return DecodeDds(cursor, out, error);
    if (StartsWith(cursor, kPng, sizeof kPng)) return DecodePng(cursor, out, error);
    if (StartsWith(cursor, kJpeg, sizeof kJpeg)) return DecodeJpeg(cursor, out, error);
    if (StartsWith(cursor, "BM", 2) || LooksLikeDib(cursor)) return DecodeBmp(cursor, out, error);
    if (DecodeTga(cursor, out, error)) return true;
    error = "not a JPEG, PNG, TGA, BMP or DDS image (unknown header)";
    return false;
}
