/*
 * Turns an Image of float channels into file bytes as JPEG, PNG or TGA, and saves bytes to disk.
 * Every channel goes through ToByte. JPEG and PNG first flatten the picture with Interleaved and
 * hand their library one row at a time, while TGA writes its own header and pixels. An empty
 * picture, or any libpng error, gives empty bytes.
 */
#include "Content/Art/Encode.h"

#include <cstdio>
// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace art {

// The value is clamped to 0..1, then rounded half away from zero: 0.5 becomes 127.5 and then 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

namespace {

// Packs each pixel as R, G, B and optionally A, in the order pixels() lists them. The encoders
// take row y at offset y times the row's byte stride.
std::vector<std::uint8_t> Interleaved(const Image& image, bool withAlpha) {
    std::vector<std::uint8_t> out;
    out.reserve(image.pixels().size() * (withAlpha ? 4 : 3));
    for (const Colour& c : image.pixels()) {
        out.push_back(ToByte(c.r));
        out.push_back(ToByte(c.g));
        out.push_back(ToByte(c.b));
        if (withAlpha) out.push_back(ToByte(c.a));
    }
    return out;
}

}  // namespace

Bytes EncodeJpeg(const Image& image, int quality) {
    if (image.empty()) return {};
    const std::vector<std::uint8_t> rgb = Interleaved(image, false);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer as it writes. The bytes are copied out and the buffer
    // freed once compression ends.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // in_color_space must be set before jpeg_set_defaults, which reads it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width()) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes EncodeTga(const Image& image, bool withAlpha) {
    // Width and height are stored as 16-bit little-endian values, so larger pictures are refused.
    // A width of 300 gives bytes 0x2C and 0x01.
    if (image.empty() || image.width() > 0xFFFF || image.height() > 0xFFFF) return {};
    Bytes out(18, 0);
    out[2] = 2;  // uncompressed true-colour
    out[12] = static_cast<std::uint8_t>(image.width() & 0xFF);
    out[13] = static_cast<std::uint8_t>(image.width() >> 8);
    out[14] = static_cast<std::uint8_t>(image.height() & 0xFF);
    out[15] = static_cast<std::uint8_t>(image.height() >> 8);
    out[16] = withAlpha ? 32 : 24;
    out[17] = withAlpha ? 8 : 0;  // alpha bits; origin bottom-left
    // With the descriptor's origin bits clear, the first stored row is the bottom one. Rows
    // therefore run from y = height - 1 upward, with each pixel stored as B, G, R and optional A.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
            const Colour& c = image.at(x, y);
            out.push_back(ToByte(c.b));
            out.push_back(ToByte(c.g));
            out.push_back(ToByte(c.r));
            if (withAlpha) out.push_back(ToByte(c.a));
        }
    return out;
}

namespace {
// This is libpng's write callback: it appends each chunk to the Bytes passed to png_set_write_fn.
// Flushing has nothing to do in memory.
void PngAppend(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}
}  // namespace

Bytes EncodePng(const Image& image, bool withAlpha) {
    if (image.empty()) return {};
    Bytes out;
    const std::vector<std::uint8_t> pixels = Interleaved(image, withAlpha);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // libpng longjmps back here on any later error, and the structs are then freed and empty bytes
    // returned.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, PngAppend, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(image.width()) * (withAlpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::error_code ec;
    const std::filesystem::path p(path);
    // Directory errors are ignored. If they stop the file from opening, the check below returns
    // false.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream file(p, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace art
