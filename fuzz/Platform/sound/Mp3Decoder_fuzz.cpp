// Feeds arbitrary bytes to the MP3 decoder as a -m file would: it must refuse or decode what it
// can, seek anywhere and end, never read outside the bytes or spin.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/sound/Mp3Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto decoder = sound::Mp3Decoder::FromMemory(data, size, error);
    if (!decoder) return 0;
    const std::int64_t length = decoder->LengthFrames();
    if (length <= 0) __builtin_trap();
    std::vector<std::int16_t> pcm(4096 * sound::kOutputChannels);
    // A few seconds of sound at most, to keep each run short.
    for (int round = 0; round < 64; ++round) {
        const std::size_t n = decoder->Read(pcm.data(), 4096);
        if (n > 4096) __builtin_trap();
        if (n < 4096) break;
    }
    decoder->Seek(length / 2);
    if (decoder->Read(pcm.data(), 4096) > 4096) __builtin_trap();
    decoder->Seek(length + 1);
    decoder->Read(pcm.data(), 4096);
    return 0;
}
