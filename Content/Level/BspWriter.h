#pragma once
// Turns the compiled level into the bytes of an IBSP version 46 file.

#include <cstdint>
#include <vector>

#include "Content/Level/CompileTypes.h"

namespace level {

struct WriteCounts {
    int vertices = 0;
    int meshVertices = 0;
    int nodes = 0;
    int leaves = 0;
    int leafFaces = 0;
};

// Faces are written clockwise seen from their front, as readers of the format expect.
std::vector<std::uint8_t> WriteBsp(const CompileState& state, WriteCounts& counts);

// The texture coordinate of point `p` on a side with `normal` and the given projection.
void ProjectTexture(const Vec3& p, const Vec3& normal, const TextureProjection& projection,
                    int width, int height, float out[2]);

}  // namespace level
