// Any image the decoders accept, turned into texture levels the way the texture loaders do
// (kept small): every level is written inside a buffer of exactly its pitch and height.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/d3dx/ImageDecoders.h"
#include "Platform/d3dx/TexturePlan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedImage image;
    std::string error;
    if (!DecodeImage(data, size, image, error)) return 0;
    const TexturePlan plan = PlanTexture(image, TextureRequest{}, 64);
    TexelPicture previous;
    for (UINT level = 0; level < plan.levels; ++level) {
        const UINT width = MipExtent(plan.width, level), height = MipExtent(plan.height, level);
        if (plan.copyBlocks) {
            const INT pitch = INT((width + 3) / 4 * BlockBytes(image.layout));
            std::vector<std::uint8_t> bits(std::size_t(pitch) * ((height + 3) / 4));
            CopyBlocks(image, level, bits.data(), pitch);
            continue;
        }
        TexelPicture picture = level == 0 ? ExpandLevel(image, 0) : previous;
        if (picture.argb.empty()) __builtin_trap();  // a decoded image always expands
        picture = Resample(picture, width, height, 0xFFFFFFFFu);
        if (picture.argb.size() != std::size_t(width) * height) __builtin_trap();
        std::vector<std::uint8_t> bits(std::size_t(width) * 4 * height);
        WriteTexels(picture, plan.format, bits.data(), INT(width * 4));
        previous = picture;
    }
    return 0;
}
