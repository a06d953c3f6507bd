/*
 * Restores the payload of a compressed X file. The data is a 32-bit total size that counts the
 * kHeaderSize header bytes, then chunks, each with a raw size, a packed size, a "CK" mark and raw
 * deflate data. Each chunk is inflated on its own, primed with the previous chunk's output as its
 * dictionary, and the chunks are added until the declared size is reached.
 */
#include "Platform/d3dx/XFileDecompress.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace xfile {
namespace {

// Deflate cannot expand data by more than about 1032:1, so a declared size beyond that bound
// is a lie and is refused before anything is allocated for it.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// One raw-deflate chunk into exactly `expected` bytes of `out`, primed with `dictionary`.
bool InflateOneChunk(const std::uint8_t* in, std::size_t inSize,
                     const std::vector<std::uint8_t>& dictionary, std::uint8_t* out,
                     std::size_t expected) {
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    bool ok = true;
    if (!dictionary.empty()) {
        ok = inflateSetDictionary(&stream, dictionary.data(),
                                  static_cast<uInt>(dictionary.size())) == Z_OK;
    }
    if (ok) {
        stream.next_in = const_cast<Bytef*>(in);
        stream.avail_in = static_cast<uInt>(inSize);
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(expected);
        const int rc = inflate(&stream, Z_FINISH);
        // The stream must end and fill exactly `expected` bytes; a chunk that ends early or needs
        // more room fails.
        ok = rc == Z_STREAM_END && stream.total_out == expected;
    }
    // Runs on every path after a successful init, so the stream's memory is released.
    inflateEnd(&stream);
    return ok;
}

}  // namespace

bool InflateChunks(ByteCursor& cursor, std::vector<std::uint8_t>& payload, std::string& error) {
    payload.clear();
    std::uint32_t totalSize = 0;
    if (!cursor.read(totalSize) || totalSize < kHeaderSize) {
        error = "compressed file: missing or invalid total size";
        return false;
    }
    const std::uint64_t expected = totalSize - kHeaderSize;
    // With 100 bytes left, at most 103,200 output bytes are accepted.
    if (expected > static_cast<std::uint64_t>(cursor.remaining()) * kMaxDeflateRatio) {
        error = "compressed file: declared size is larger than the data can hold";
        return false;
    }
    payload.reserve(static_cast<std::size_t>(expected));

    std::vector<std::uint8_t> previous;
    std::array<std::uint8_t, kMaxChunkSize> chunk{};
    while (payload.size() < expected) {
        std::uint16_t rawSize = 0, packedSize = 0;
        if (!cursor.read(rawSize) || !cursor.read(packedSize)) {
            error = "compressed file: truncated chunk header";
            return false;
        }
        const std::uint8_t* mark = cursor.peek(2);
        // The two mark bytes count toward `packedSize`, which is why the deflate data starts at
        // `data + 2`.
        if (packedSize < 2 || !mark || mark[0] != 'C' || mark[1] != 'K') {
            error = "compressed file: chunk without its CK mark";
            return false;
        }
        // Bounded by the chunk buffer and by what is still owed, so `payload` never grows past
        // `expected`.
        if (rawSize == 0 || rawSize > kMaxChunkSize || rawSize > expected - payload.size()) {
            error = "compressed file: chunk size out of range";
            return false;
        }
        const std::uint8_t* data = cursor.peek(packedSize);
        if (!data) {
            error = "compressed file: truncated chunk";
            return false;
        }
        if (!InflateOneChunk(data + 2, packedSize - 2u, previous, chunk.data(), rawSize)) {
            error = "compressed file: corrupt chunk data";
            return false;
        }
        // The cursor moves past a chunk only once it has been inflated.
        cursor.skip(packedSize);
        payload.insert(payload.end(), chunk.begin(), chunk.begin() + rawSize);
        // This chunk's output primes the next one.
        previous.assign(chunk.begin(), chunk.begin() + rawSize);
    }
    return true;
}

}  // namespace xfile
