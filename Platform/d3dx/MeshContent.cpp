/*
 * Holds a mesh as plain vectors of vertex bytes, 32-bit indices, per-face attribute ids and an
 * attribute table, with the vertex layout worked out from its FVF. DescribeFvf gives the byte
 * offset of each vertex element, and reset and floatAt rely on that layout to address vertices.
 * PointRepresentatives merges vertices at equal or nearby positions. AdjacencyFromPointReps and
 * ComputeNormals build on those representatives. SortFacesByAttribute followed by
 * BuildAttributeTable groups faces into one subset per material, and ConvertFormat moves vertices
 * to another FVF, keeping the elements both formats share.
 */
#include "Platform/d3dx/MeshContent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace d3dxmesh {
namespace {

// Floats of texture coordinate set `set`, from its two format bits (0: 2, 1: 3, 2: 4, 3: 1).
UINT TexCoordFloats(DWORD fvf, UINT set) {
    // For example, bits 01 for a set give 3 floats, and bits 11 give 1 float.
    static constexpr UINT kFloats[4] = {2, 3, 4, 1};
    return kFloats[(fvf >> (16 + 2 * set)) & 3u];
}

// Sets the float count of the position and the number of blend weights after it, or returns false
// for a position type it does not know.
bool PositionFormat(DWORD position, UINT& floats, UINT& weights) {
    switch (position) {
        case D3DFVF_XYZ:
            floats = 3;
            weights = 0;
            return true;
        case D3DFVF_XYZRHW:
        case D3DFVF_XYZW:
            floats = 4;
            weights = 0;
            return true;
        case D3DFVF_XYZB1:
        case D3DFVF_XYZB2:
        case D3DFVF_XYZB3:
        case D3DFVF_XYZB4:
        case D3DFVF_XYZB5:
            floats = 3;
            // For example, XYZB3 is 0x00A, and (0x00A - 0x004) / 2 gives 3 weights.
            weights = (position - D3DFVF_XYZRHW) / 2;  // B1 = 6, ... B5 = 14
            return true;
        default:
            return false;
    }
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(const D3DXVECTOR3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The angle between two edges leaving a corner; 0 when either edge has no length.
float CornerAngle(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const float la = Length(a), lb = Length(b);
    if (la <= 0 || lb <= 0) return 0;
    // The clamp keeps rounding from pushing the cosine just outside acos's range of -1 to 1.
    const float c = std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb), -1.0f, 1.0f);
    return std::acos(c);
}

}  // namespace

// Offsets follow the fixed FVF order: position, weights, normal, point size, diffuse, specular,
// then texture sets. For example, XYZ | NORMAL | TEX1 with 2 floats puts the normal at 12 and the
// set at 24, with a stride of 32. An unknown position type or more than 8 sets returns the default
// layout, whose stride reset treats as failure.
FvfLayout DescribeFvf(DWORD fvf) {
    FvfLayout layout;
    UINT floats = 0, weights = 0;
    if (!PositionFormat(fvf & D3DFVF_POSITION_MASK, floats, weights)) return layout;
    const UINT texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (texCount > 8) return layout;

    UINT offset = (floats + weights) * 4;
    layout.positionFloats = floats;
    layout.weightCount = weights;
    if (fvf & D3DFVF_NORMAL) {
        layout.normal = offset;
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        layout.pointSize = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuse = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        layout.specular = offset;
        offset += 4;
    }
    layout.texCount = texCount;
    for (UINT set = 0; set < texCount; ++set) {
        layout.texOffset[set] = offset;
        layout.texFloats[set] = TexCoordFloats(fvf, set);
        offset += layout.texFloats[set] * 4;
    }
    layout.stride = offset;
    return layout;
}

DWORD BlendedPositionFvf(UINT weights) {
    // For example, 2 weights give XYZRHW + 4, which is XYZB2. More than 5 weights are capped at
    // XYZB5.
    return weights == 0 ? D3DFVF_XYZ : D3DFVF_XYZRHW + 2 * std::min(weights, 5u);
}

// On a format it cannot describe, reset returns false and leaves the content untouched. Otherwise
// it zero-fills vertices, indices and attributes and clears the attribute table.
bool MeshContent::reset(DWORD format, DWORD vertexCount, DWORD faceCount) {
    const FvfLayout newLayout = DescribeFvf(format);
    if (newLayout.stride == 0) return false;
    fvf = format;
    layout = newLayout;
    vertices.assign(static_cast<std::size_t>(vertexCount) * layout.stride, 0);
    indices.assign(static_cast<std::size_t>(faceCount) * 3, 0);
    attributes.assign(faceCount, 0);
    attributeTable.clear();
    return true;
}

// There is no range check: the caller must pass a vertex below vertexCount() and an offset inside
// the layout.
float* MeshContent::floatAt(DWORD vertex, DWORD offset) {
    return reinterpret_cast<float*>(vertices.data() +
                                    static_cast<std::size_t>(vertex) * layout.stride + offset);
}

const float* MeshContent::floatAt(DWORD vertex, DWORD offset) const {
    return reinterpret_cast<const float*>(
        vertices.data() + static_cast<std::size_t>(vertex) * layout.stride + offset);
}

D3DXVECTOR3 MeshContent::position(DWORD vertex) const {
    const float* p = floatAt(vertex, 0);
    return {p[0], p[1], p[2]};
}

void MeshContent::setPosition(DWORD vertex, const D3DXVECTOR3& p) {
    float* out = floatAt(vertex, 0);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

D3DXVECTOR3 MeshContent::normal(DWORD vertex) const {
    // A format without normals reads as the zero vector, and setNormal does nothing.
    if (layout.normal == kNone) return {};
    const float* n = floatAt(vertex, layout.normal);
    return {n[0], n[1], n[2]};
}

void MeshContent::setNormal(DWORD vertex, const D3DXVECTOR3& n) {
    if (layout.normal == kNone) return;
    float* out = floatAt(vertex, layout.normal);
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
}

bool IsConsistent(const MeshContent& mesh) {
    // The checks need whole vertices, 3 indices per face and every index inside the vertex range.
    if (mesh.layout.stride == 0 || mesh.vertices.size() % mesh.layout.stride != 0) return false;
    if (mesh.indices.size() != static_cast<std::size_t>(mesh.faceCount()) * 3) return false;
    const DWORD count = mesh.vertexCount();
    return std::all_of(mesh.indices.begin(), mesh.indices.end(),
                       [count](std::uint32_t i) { return i < count; });
}

void BuildAttributeTable(MeshContent& mesh, DWORD minimumIds) {
    std::vector<D3DXATTRIBUTERANGE> runs;
    const DWORD faces = mesh.faceCount();
    // Each run is a stretch of consecutive faces with the same id. Unsorted attributes can give
    // one id several runs, so SortFacesByAttribute is meant to come first.
    for (DWORD f = 0; f < faces;) {
        DWORD end = f + 1;
        while (end < faces && mesh.attributes[end] == mesh.attributes[f]) ++end;
        DWORD low = kNone, high = 0;
        for (std::size_t i = std::size_t{f} * 3; i < std::size_t{end} * 3; ++i) {
            low = std::min<DWORD>(low, mesh.indices[i]);
            high = std::max<DWORD>(high, mesh.indices[i]);
        }
        // The vertex range spans the lowest to the highest index the run uses, including any
        // unused vertices between them.
        runs.push_back({mesh.attributes[f], f, end - f, low, high - low + 1});
        f = end;
    }

    // Ids without faces keep an empty subset, so that subset i is always material i.
    DWORD idCount = minimumIds;
    // For example, with attributes [0, 0, 2] and minimumIds 2, idCount is 3 and id 1 gets an empty
    // range. After sorting, that range's FaceStart becomes 2.
    for (const D3DXATTRIBUTERANGE& run : runs) idCount = std::max(idCount, run.AttribId + 1);
    std::vector<bool> used(idCount, false);
    for (const D3DXATTRIBUTERANGE& run : runs) used[run.AttribId] = true;
    for (DWORD id = 0; id < idCount; ++id) {
        if (!used[id]) runs.push_back({id, 0, 0, 0, 0});
    }
    // The sort is stable, so runs with equal ids keep their face order.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const D3DXATTRIBUTERANGE& a, const D3DXATTRIBUTERANGE& b) {
                         return a.AttribId < b.AttribId;
                     });
    // An empty subset starts where the faces of the ids before it end.
    DWORD nextFace = 0;
    for (D3DXATTRIBUTERANGE& run : runs) {
        if (run.FaceCount == 0) run.FaceStart = nextFace;
        nextFace = run.FaceStart + run.FaceCount;
    }
    mesh.attributeTable = std::move(runs);
}

void SortFacesByAttribute(MeshContent& mesh, std::vector<DWORD>* faceRemap) {
    // When the remap is asked for, order[new face] is the old face's index. Vertex data is not
    // touched.
    std::vector<DWORD> order(mesh.faceCount());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&mesh](DWORD a, DWORD b) { return mesh.attributes[a] < mesh.attributes[b]; });
    std::vector<std::uint32_t> indices(mesh.indices.size());
    std::vector<DWORD> attributes(mesh.attributes.size());
    for (std::size_t f = 0; f < order.size(); ++f) {
        attributes[f] = mesh.attributes[order[f]];
        for (int c = 0; c < 3; ++c)
            indices[f * 3 + c] = mesh.indices[std::size_t{order[f]} * 3 + c];
    }
    mesh.indices = std::move(indices);
    mesh.attributes = std::move(attributes);
    if (faceRemap) *faceRemap = std::move(order);
}

std::vector<DWORD> PointRepresentatives(const MeshContent& mesh, float epsilon) {
    const DWORD count = mesh.vertexCount();
    std::vector<DWORD> parent(count);
    std::iota(parent.begin(), parent.end(), 0u);
    // find halves the path as it walks. join always makes the smaller root the parent, so each
    // representative is the lowest vertex index in its group.
    auto find = [&parent](DWORD v) {
        while (parent[v] != v) v = parent[v] = parent[parent[v]];
        return v;
    };
    auto join = [&](DWORD a, DWORD b) {
        a = find(a);
        b = find(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    };
    std::vector<D3DXVECTOR3> positions(count);
    for (DWORD v = 0; v < count; ++v)
        positions[v] = mesh.position(v) + D3DXVECTOR3{0, 0, 0};  // -0 becomes 0

    // An epsilon of 0 or less means exact equality. NaN positions never compare equal, so they
    // stay on their own.
    if (epsilon <= 0) {
        // Exact matches: one hash lookup per vertex.
        auto bits = [](float f) {
            std::uint32_t b;
            std::memcpy(&b, &f, 4);
            return std::uint64_t{b};
        };
        std::unordered_map<std::uint64_t, std::vector<DWORD>> buckets;
        for (DWORD v = 0; v < count; ++v) {
            const D3DXVECTOR3& p = positions[v];
            // Different positions can share a bucket, so the full comparison below decides. The
            // first match is enough, because earlier matches were already joined to it.
            auto& bucket = buckets[(bits(p.x) * 73856093u) ^ (bits(p.y) * 19349663u) ^
                                   (bits(p.z) * 83492791u)];
            for (DWORD other : bucket) {
                if (positions[other] == p) {
                    join(other, v);
                    break;
                }
            }
            bucket.push_back(v);
        }
    } else {
        // Sorted by x, only vertices within the tolerance in x need comparing.
        std::vector<DWORD> byX(count);
        std::iota(byX.begin(), byX.end(), 0u);
        std::stable_sort(byX.begin(), byX.end(),
                         [&](DWORD a, DWORD b) { return positions[a].x < positions[b].x; });
        for (std::size_t i = 0; i < byX.size(); ++i) {
            const D3DXVECTOR3& p = positions[byX[i]];
            for (std::size_t j = i + 1; j < byX.size(); ++j) {
                const D3DXVECTOR3& q = positions[byX[j]];
                // The break is valid only because byX is sorted by x: no later vertex can be
                // within epsilon in x.
                if (q.x - p.x > epsilon) break;
                // Each axis is tested separately within epsilon (a box, not a sphere). Chains of
                // nearby pairs join into one group.
                if (std::fabs(q.y - p.y) <= epsilon && std::fabs(q.z - p.z) <= epsilon)
                    join(byX[i], byX[j]);
            }
        }
    }
    std::vector<DWORD> reps(count);
    for (DWORD v = 0; v < count; ++v) reps[v] = find(v);
    return reps;
}

std::vector<DWORD> AdjacencyFromPointReps(const std::vector<std::uint32_t>& indices,
                                          const std::vector<DWORD>& pointReps) {
    const std::size_t faces = indices.size() / 3;
    // Entry f * 3 + e is the face across edge e, the edge from corner e to corner e+1. Edges with
    // no match stay kNone.
    std::vector<DWORD> adjacency(faces * 3, kNone);
    auto key = [](DWORD a, DWORD b) { return (std::uint64_t{a} << 32) | b; };
    std::unordered_multimap<std::uint64_t, DWORD> edges;
    edges.reserve(faces * 3);
    for (std::size_t f = 0; f < faces; ++f) {
        for (int e = 0; e < 3; ++e) {
            const DWORD a = pointReps[indices[f * 3 + e]],
                        b = pointReps[indices[f * 3 + (e + 1) % 3]];
            // Edges are stored directed. Collapsed edges, whose two ends share a representative,
            // are left out.
            if (a != b) edges.emplace(key(a, b), static_cast<DWORD>(f));
        }
    }
    for (std::size_t f = 0; f < faces; ++f) {
        for (int e = 0; e < 3; ++e) {
            const DWORD a = pointReps[indices[f * 3 + e]],
                        b = pointReps[indices[f * 3 + (e + 1) % 3]];
            if (a == b) continue;
            // A neighbour winds the shared edge the other way, so the reversed key is looked up.
            // For example, faces (0,1,2) and (2,1,3) meet through edge 1 of face 0 and edge 0 of
            // face 1.
            const auto [first, last] = edges.equal_range(key(b, a));
            for (auto it = first; it != last; ++it) {
                if (it->second != f) {
                    adjacency[f * 3 + e] = it->second;
                    break;
                }
            }
        }
    }
    return adjacency;
}

// A format without normals leaves the mesh unchanged. With sharing, vertices at the same exact
// position get one common normal.
void ComputeNormals(MeshContent& mesh, bool shareByPosition) {
    if (mesh.layout.normal == kNone) return;
    const DWORD count = mesh.vertexCount();
    std::vector<DWORD> reps(count);
    if (shareByPosition) {
        reps = PointRepresentatives(mesh, 0.0f);
    } else {
        std::iota(reps.begin(), reps.end(), 0u);
    }
    std::vector<D3DXVECTOR3> sums(count);
    for (DWORD f = 0; f < mesh.faceCount(); ++f) {
        const std::uint32_t* corner = &mesh.indices[std::size_t{f} * 3];
        const D3DXVECTOR3 p[3] = {mesh.position(corner[0]), mesh.position(corner[1]),
                                  mesh.position(corner[2])};
        // Clockwise front faces in a left-handed space: this cross product points out of the front.
        D3DXVECTOR3 faceNormal = Cross(p[1] - p[0], p[2] - p[0]);
        const float length = Length(faceNormal);
        // Zero-area faces add nothing, so they cannot tilt their vertices' normals.
        if (length <= 0) continue;
        faceNormal = faceNormal / length;
        for (int c = 0; c < 3; ++c) {
            // Each face adds its unit normal weighted by the corner angle, so splitting a face
            // into more triangles does not change the sum.
            const float angle = CornerAngle(p[(c + 1) % 3] - p[c], p[(c + 2) % 3] - p[c]);
            sums[reps[corner[c]]] += faceNormal * angle;
        }
    }
    for (DWORD v = 0; v < count; ++v) {
        const D3DXVECTOR3& sum = sums[reps[v]];
        const float length = Length(sum);
        // A vertex whose sum is zero, for example one only used by degenerate faces, gets the zero
        // vector.
        mesh.setNormal(v, length > 0 ? sum / length : D3DXVECTOR3{});
    }
}

bool ConvertFormat(const MeshContent& source, DWORD fvf, MeshContent& result) {
    MeshContent converted;
    // The result is built in a local and moved out only on success, so result is untouched when
    // fvf cannot be described.
    if (!converted.reset(fvf, source.vertexCount(), source.faceCount())) return false;
    converted.indices = source.indices;
    converted.attributes = source.attributes;
    converted.attributeTable = source.attributeTable;

    const FvfLayout& from = source.layout;
    const FvfLayout& to = converted.layout;
    auto copy = [&](DWORD vertex, DWORD fromOffset, DWORD toOffset, UINT bytes) {
        if (fromOffset == kNone || toOffset == kNone || bytes == 0) return;
        std::memcpy(converted.vertices.data() + std::size_t{vertex} * to.stride + toOffset,
                    source.vertices.data() + std::size_t{vertex} * from.stride + fromOffset, bytes);
    };
    for (DWORD v = 0; v < source.vertexCount(); ++v) {
        // Positions and weights copy the smaller count. Elements missing from either format are
        // skipped, and new elements keep reset's zeros.
        copy(v, 0, 0, std::min(from.positionFloats, to.positionFloats) * 4);
        copy(v, from.positionFloats * 4, to.positionFloats * 4,
             std::min(from.weightCount, to.weightCount) * 4);
        copy(v, from.normal, to.normal, 12);
        copy(v, from.pointSize, to.pointSize, 4);
        copy(v, from.diffuse, to.diffuse, 4);
        copy(v, from.specular, to.specular, 4);
        // Only the sets both formats have are copied, each truncated to the smaller float count.
        for (UINT set = 0; set < std::min(from.texCount, to.texCount); ++set) {
            copy(v, from.texOffset[set], to.texOffset[set],
                 std::min(from.texFloats[set], to.texFloats[set]) * 4);
        }
    }
    result = std::move(converted);
    return true;
}

}  // namespace d3dxmesh
