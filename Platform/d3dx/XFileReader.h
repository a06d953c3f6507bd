#pragma once
// Reads a DirectX X file (text, binary or compressed form) into xfile::File. Only the
// templates the show's meshes use are understood; objects of any other template are skipped
// whole. Malformed input gives false and a reason, never a read outside the block.

#include <cstddef>
#include <string>

#include "Platform/d3dx/XFileData.h"

namespace xfile {

bool ReadXFile(const void* data, std::size_t size, File& file, std::string& error);

}  // namespace xfile
