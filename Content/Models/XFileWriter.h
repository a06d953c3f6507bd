#pragma once
// Writes xfile::File as a DirectX X file, in the text form or in the compressed text form
// ("tzip"), for the content generators. Floats are written in their shortest exact form, so the
// reader gives back exactly the values written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/d3dx/XFileData.h"

namespace xfile {

std::string WriteXFileText(const File& file);

// The text form packed in chunks of at most `chunkSize` bytes (1 to 32768), each chunk using
// the previous one as its dictionary.
std::vector<std::uint8_t> WriteXFileCompressed(const File& file, std::size_t chunkSize = 32768);

}  // namespace xfile
