#pragma once
// Writers for small image files in each format the decoders read, so that tests build
// their own fixtures. Pictures are given as BGRA words (0xAARRGGBB), rows top-down.

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

using Bytes = std::vector<std::uint8_t>;

struct Picture {
    unsigned width;
    unsigned height;
    std::vector<std::uint32_t> texels;  // top-down rows
    std::uint32_t at(unsigned x, unsigned y) const { return texels[y * width + x]; }
};

class ByteWriter {
public:
    Bytes bytes;
    ByteWriter& u8(unsigned v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    ByteWriter& u16(unsigned v) { return u8(v & 0xFF).u8(v >> 8); }
    ByteWriter& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    ByteWriter& text(const char* s) {
        while (*s) u8(static_cast<unsigned char>(*s++));
        return *this;
    }
    ByteWriter& append(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    ByteWriter& zeros(std::size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
};

// The texels as the decoders hand them out: B, G, R, A bytes per texel.
inline Bytes TexelBytes(const std::vector<std::uint32_t>& texels) {
    Bytes out;
    ByteWriter writer;
    for (std::uint32_t c : texels) writer.u32(c);
    return writer.bytes;
}

inline Picture Opaque(Picture p) {
    for (auto& c : p.texels) c |= 0xFF000000u;
    return p;
}

// Encodes a picture (alpha ignored) as a baseline JPEG with no chroma subsampling.
inline Bytes EncodeJpeg(const Picture& picture, int quality = 100, bool grey = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(picture.width * 3);
    while (info.next_scanline < info.image_height) {
        for (unsigned x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.at(x, info.next_scanline);
            if (grey) {
                row[x] = c & 0xFF;
            } else {
                row[x * 3] = (c >> 16) & 0xFF;
                row[x * 3 + 1] = (c >> 8) & 0xFF;
                row[x * 3 + 2] = c & 0xFF;
            }
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Encodes a picture as an 8-bit RGBA or RGB PNG through libpng's simplified writer.
inline Bytes EncodePng(const Picture& picture, bool withAlpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    Bytes source;
    for (std::uint32_t c : picture.texels) {
        source.push_back(c & 0xFF);
        source.push_back((c >> 8) & 0xFF);
        source.push_back((c >> 16) & 0xFF);
        if (withAlpha) source.push_back(c >> 24);
    }
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, source.data(), 0, nullptr);
    out.resize(size);
    return out;
}
