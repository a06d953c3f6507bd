#pragma once
// The processor-side copy of a mesh (what the managed pool keeps besides the device buffers):
// vertices in a flexible vertex format, three indices and one material id per face, and the
// attribute table. The algorithms on it (layouts, subsets, adjacency, normals, format
// conversion) need no device.

#include <cstdint>
#include <vector>

#include "Platform/d3dx/d3dx9mesh.h"

namespace d3dxmesh {

constexpr DWORD kNone = 0xFFFFFFFF;

// Where each component of a flexible vertex format lies inside one vertex (byte offsets;
// kNone for an absent component). stride is 0 for a format this library cannot lay out.
struct FvfLayout {
    UINT stride = 0;
    UINT positionFloats = 0;  // 3 (xyz) or 4 (xyzw, xyzrhw)
    UINT weightCount = 0;     // blend weights after the position (the last may be indices)
    DWORD normal = kNone;
    DWORD pointSize = kNone;
    DWORD diffuse = kNone;
    DWORD specular = kNone;
    UINT texCount = 0;
    DWORD texOffset[8] = {};
    UINT texFloats[8] = {};
};

FvfLayout DescribeFvf(DWORD fvf);

// D3DFVF_XYZ with `weights` blend weights before the other components (0 to 5 weights).
DWORD BlendedPositionFvf(UINT weights);

struct MeshContent {
    DWORD fvf = 0;
    FvfLayout layout;
    std::vector<std::uint8_t> vertices;  // vertexCount * layout.stride bytes
    std::vector<std::uint32_t> indices;  // three per face
    std::vector<DWORD> attributes;       // material id per face
    std::vector<D3DXATTRIBUTERANGE> attributeTable;

    DWORD vertexCount() const {
        return layout.stride ? static_cast<DWORD>(vertices.size() / layout.stride) : 0;
    }
    DWORD faceCount() const { return static_cast<DWORD>(attributes.size()); }

    // Empty vertices and faces of the given format; false for a format without a layout.
    bool reset(DWORD format, DWORD vertexCount, DWORD faceCount);

    D3DXVECTOR3 position(DWORD vertex) const;
    void setPosition(DWORD vertex, const D3DXVECTOR3& p);
    D3DXVECTOR3 normal(DWORD vertex) const;  // zero when the format has none
    void setNormal(DWORD vertex, const D3DXVECTOR3& n);
    float* floatAt(DWORD vertex, DWORD offset);
    const float* floatAt(DWORD vertex, DWORD offset) const;
};

// False when an index refers past the vertices or the lists' lengths disagree.
bool IsConsistent(const MeshContent& mesh);

// The attribute table from the faces as they stand: one entry per run of equal material ids,
// plus an empty entry for every id below `minimumIds` (and below the largest id used) that
// has no face, all in attribute-id order (runs of one id keep face order).
void BuildAttributeTable(MeshContent& mesh, DWORD minimumIds);

// Reorders the faces so that material ids ascend, keeping the order of faces within one id.
// `faceRemap` (optional) receives, for each new face, the face it was.
void SortFacesByAttribute(MeshContent& mesh, std::vector<DWORD>* faceRemap);

// For each vertex the lowest-numbered vertex at the same position (each coordinate within
// `epsilon`).
std::vector<DWORD> PointRepresentatives(const MeshContent& mesh, float epsilon);

// Three neighbour faces per face from the vertices' representatives: the face across edge
// (a, b) is one that has the edge (b, a); kNone where there is none.
std::vector<DWORD> AdjacencyFromPointReps(const std::vector<std::uint32_t>& indices,
                                          const std::vector<DWORD>& pointReps);

// Angle-weighted vertex normals. `shareByPosition`: vertices at the same position get the
// same normal (the sum over all their faces).
void ComputeNormals(MeshContent& mesh, bool shareByPosition);

// The same vertices in another format: shared components are copied, new ones are zero.
// False when the new format has no layout.
bool ConvertFormat(const MeshContent& source, DWORD fvf, MeshContent& result);

}  // namespace d3dxmesh
