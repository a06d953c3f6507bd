#pragma once
// Turns a mesh as written in an X file into the vertex and triangle lists a loaded mesh holds:
// polygons become fans of triangles, and a vertex whose corners use different normals is split
// into copies appended after the original vertices, one per extra normal (the copies keep the
// original's position, texture coordinates and skin weights).

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/d3dx/XFileData.h"

namespace xfile {

struct BoneInfluences {
    std::string name;
    Matrix offset = kIdentity;
    std::vector<std::uint32_t> vertices;  // indices into the built vertex list
    std::vector<float> weights;
};

struct BuiltMesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;        // empty when the file gave none
    std::vector<Vector2> textureCoords;  // empty when the file gave none
    std::vector<std::uint32_t> pointReps;  // the file's vertex each built vertex comes from
    std::vector<std::uint32_t> indices;    // three per triangle
    std::vector<std::uint32_t> attributes;  // material index per triangle
    std::vector<Material> materials;
    std::vector<BoneInfluences> bones;
    std::uint32_t maxInfluencesPerVertex = 0;  // from the skin header when present

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(positions.size()); }
    std::uint32_t faceCount() const { return static_cast<std::uint32_t>(attributes.size()); }
};

// False, with a reason, when the mesh refers to vertices, normals or materials it does not
// have, has a face of fewer than three corners, or lists of mismatched lengths.
bool BuildMesh(const Mesh& mesh, BuiltMesh& built, std::string& error);

}  // namespace xfile
