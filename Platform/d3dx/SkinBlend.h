#pragma once
// Conversion of a skinned mesh into a vertex-blended one: faces are gathered into attribute
// groups whose bones fit the blend slots, each group gets its own copy of the vertices it
// uses, and every copy carries the weights of its group's bones in slot order.

#include <string>
#include <vector>

#include "Platform/d3dx/MeshContent.h"

namespace d3dxmesh {

struct Bone {
    std::string name;
    D3DXMATRIX offset;  // identity unless set
    std::vector<DWORD> vertices;
    std::vector<float> weights;

    Bone() { D3DXMatrixIdentity(&offset); }
};

// At most this many bones can act on one face: the vertex format carries five weights.
constexpr DWORD kMaxFaceInfluences = 6;

struct BlendGroup {
    DWORD attribute = 0;  // the source faces' material id
    DWORD faceStart = 0, faceCount = 0;
    DWORD vertexStart = 0, vertexCount = 0;
    std::vector<DWORD> boneIds;  // `influences` slots, kNone where unused
};

struct BlendedMesh {
    MeshContent mesh;  // attribute id of each face = its group's index
    DWORD influences = 0;
    std::vector<BlendGroup> groups;
    std::vector<DWORD> faceRemap;    // new face -> source face
    std::vector<DWORD> vertexRemap;  // new vertex -> source vertex
};

// The most bones acting on one vertex.
DWORD MaxVertexInfluences(const std::vector<Bone>& bones, DWORD vertexCount);

// D3DXERR_TOOMANYINFLUENCES when a face has more bones than the weights can carry,
// D3DXERR_INVALIDDATA when a bone names a vertex the mesh does not have.
HRESULT ConvertToBlended(const MeshContent& source, const std::vector<Bone>& bones,
                         BlendedMesh& result);

}  // namespace d3dxmesh
