// Feeds arbitrary bytes to the BMP reader; it must refuse or decode, never read outside them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/d3dx/ImageDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedImage image;
    std::string error;
    if (DecodeBmp(ByteCursor(data, size), image, error)) {
        // A decoded image holds exactly the texels its size says.
        if (image.levels.empty() || image.levels[0].size() < LevelBytes(image.layout, image.width, image.height))
            __builtin_trap();
    }
    return 0;
}
