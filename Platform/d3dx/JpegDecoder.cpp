// JPEG through libjpeg-turbo. Its errors arrive through a longjmp back into DecodeJpeg; a
// file that ends early is an error rather than the library's grey padding, and so is any
// warning about corrupt data.

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "Platform/d3dx/ImageDecoders.h"

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Level -1 is a warning about corrupt data: treated as the error it is.
void OnJpegMessage(j_common_ptr info, int level) {
    if (level < 0) OnJpegError(info);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// The whole block is handed over at once, so asking for more means the file was cut short.
boolean FillInputBuffer(j_decompress_ptr info) {
    info->err->msg_code = JERR_INPUT_EOF;
    (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
    return FALSE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = info->src;
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer) FillInputBuffer(info);
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

}  // namespace

bool DecodeJpeg(ByteCursor data, DecodedImage& out, std::string& error) {
    out = DecodedImage{};
    out.fileKind = ImageFileKind::JPG;
    out.layout = ImageLayout::XRGB32;

    const std::size_t available = data.remaining();
    const std::uint8_t* bytes = data.peek(available);
    if (!bytes || available == 0) {
        error = "empty JPEG";
        return false;
    }

    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    jpeg_source_mgr source{};
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnJpegError;
    errors.pub.emit_message = OnJpegMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        out.levels.clear();
        error = std::string("not a readable JPEG image (") + errors.message + ")";
        return false;
    }

    jpeg_create_decompress(&info);
    source.next_input_byte = bytes;
    source.bytes_in_buffer = available;
    source.init_source = InitSource;
    source.fill_input_buffer = FillInputBuffer;
    source.skip_input_data = SkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    info.src = &source;

    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxImageSide ||
        info.image_height > kMaxImageSide) {
        std::snprintf(errors.message, sizeof errors.message, "unsupported size %ux%u",
                      info.image_width, info.image_height);
        std::longjmp(errors.jump, 1);
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);

    out.width = info.output_width;
    out.height = info.output_height;
    const std::size_t stride = std::size_t{out.width} * 4;
    out.levels.resize(1);
    // Rows are added as they are decoded, so a short file never costs its claimed size.
    while (info.output_scanline < info.output_height) {
        std::vector<std::uint8_t>& pixels = out.levels[0];
        const std::size_t row = info.output_scanline;
        pixels.resize((row + 1) * stride);
        JSAMPROW target = pixels.data() + row * stride;
        jpeg_read_scanlines(&info, &target, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}
