#pragma once
// MPEG audio decoding with libmpg123 from a block of memory or a file, always to 44,100 Hz
// stereo signed 16-bit frames. Seeks land on the exact sample; the encoder's delay and
// padding are removed when the stream says how long they are (gapless).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/sound/SoundFormat.h"

struct mpg123_handle_struct;

namespace sound {

class ByteSource;

class Mp3Decoder {
public:
    // The block must stay valid and unchanged while the decoder exists; it is not copied.
    static std::unique_ptr<Mp3Decoder> FromMemory(const void* data, std::size_t size,
                                                  std::string& error);
    static std::unique_ptr<Mp3Decoder> FromFile(const char* path, std::string& error);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Decodes up to `frames` stereo frames into `out`; fewer only at the end of the stream
    // (or where the rest of a damaged stream cannot be decoded).
    std::size_t Read(std::int16_t* out, std::size_t frames);
    // Moves to the frame `frame` (clamped to the stream); the next Read starts exactly there.
    bool Seek(std::int64_t frame);
    // Bytes of damage the decoder skips between good frames (a walk over the whole stream's
    // headers, so only worth it when someone will be told); the next Read starts at 0.
    std::uint64_t DamagedBytes();
    // Length of the whole stream in frames.
    std::int64_t LengthFrames() const { return m_length; }

private:
    Mp3Decoder() = default;
    bool Open(std::unique_ptr<ByteSource> source, std::string& error);

    std::unique_ptr<ByteSource> m_source;
    mpg123_handle_struct* m_handle = nullptr;
    std::int64_t m_length = 0;
    bool m_ended = false;
};

}  // namespace sound
