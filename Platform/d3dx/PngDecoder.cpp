// PNG through libpng, read from the cursor by a read callback; libpng's errors (bad CRC,
// bad zlib data, a file cut short) longjmp back here. Every PNG becomes 8-bit blue, green,
// red, alpha; it keeps its alpha only when it has one (an alpha channel or transparency).

#include <png.h>

#include <csetjmp>

#include "Platform/d3dx/ImageDecoders.h"

namespace {

struct PngReadState {
    ByteCursor* cursor;
    std::string message;
};

void ReadFromCursor(png_structp png, png_bytep target, png_size_t length) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (!state->cursor->readBytes(target, length)) png_error(png, "file is cut short");
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    state->message = message ? message : "error";
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Asks libpng for 8-bit BGRA whatever the file's own colour type and depth.
// Returns the number of interlace passes to read.
int RequestBgra(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_expand(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return passes;
}

bool HasAlpha(png_structp png, png_infop info) {
    return (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
           png_get_valid(png, info, PNG_INFO_tRNS) != 0;
}

}  // namespace

bool DecodePng(ByteCursor data, DecodedImage& out, std::string& error) {
    out = DecodedImage{};
    out.fileKind = ImageFileKind::PNG;
    PngReadState state{&data, {}};

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
    if (!png) {
        error = "PNG: out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "PNG: out of memory";
        return false;
    }
    // Nothing with a destructor is created in this frame after setjmp: a jump must not skip one.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        out.levels.clear();
        error = "PNG: " + state.message;
        return false;
    }

    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, 16u << 20);
    png_set_read_fn(png, &state, ReadFromCursor);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.layout = HasAlpha(png, info) ? ImageLayout::ARGB32 : ImageLayout::XRGB32;
    const int passes = RequestBgra(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{out.width} * 4) png_error(png, "unexpected row size");

    const std::size_t stride = std::size_t{out.width} * 4;
    out.levels.assign(1, std::vector<std::uint8_t>(stride * out.height));
    // Interlaced files come in passes; each pass refines the rows already in place.
    for (int pass = 0; pass < passes; ++pass)
        for (std::uint32_t y = 0; y < out.height; ++y)
            png_read_row(png, out.levels[0].data() + y * stride, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
