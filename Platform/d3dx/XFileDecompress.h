#pragma once
// The compressed form of an X file ("tzip" / "bzip"): after the 16-byte header, a 32-bit total
// size (counting the header), then chunks of [u16 uncompressed size][u16 compressed size
// counting the "CK" mark]["CK"][raw deflate data]. Each chunk may use the previous chunk's
// uncompressed bytes as its dictionary.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/common/ByteCursor.h"

namespace xfile {

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kMaxChunkSize = 32768;

// Expands the chunks that follow the header (the cursor stands just after it) into `payload`.
// False, with a reason in `error`, for a truncated chunk, bad deflate data, a chunk larger than
// its declared size or a total that does not match the declared one.
bool InflateChunks(ByteCursor& cursor, std::vector<std::uint8_t>& payload, std::string& error);

}  // namespace xfile
