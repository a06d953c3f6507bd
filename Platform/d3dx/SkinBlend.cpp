/*
 * Turns bone weights into a vertex-blended mesh. GatherInfluences makes a sorted (bone, weight)
 * list per vertex, and FaceBones gives each face the set of bones on its three vertices.
 * GroupFaces packs faces, one material at a time, into groups whose combined bones fit the largest
 * face's bone count. ConvertToBlended then gives each group its own copies of the vertices it
 * uses, in the blended format, fills their weights for that group's slots through WriteWeights,
 * and writes one attribute-table entry per group.
 */
#include "Platform/d3dx/SkinBlend.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

namespace d3dxmesh {
namespace {

using Influences = std::vector<std::pair<DWORD, float>>;  // (bone, weight), by bone

// The bones acting on each vertex with their weights; a bone naming a vertex twice adds up.
bool GatherInfluences(const std::vector<Bone>& bones, DWORD vertexCount,
                      std::vector<Influences>& perVertex) {
    perVertex.assign(vertexCount, {});
    // Bones are visited in index order, so each vertex's list comes out sorted by bone with each
    // bone once. While bone b is being read, only b is appended, so a repeated vertex needs to
    // check back() only. Each pair list is read up to the shorter of vertices and weights.
    for (DWORD b = 0; b < bones.size(); ++b) {
        const Bone& bone = bones[b];
        for (std::size_t i = 0; i < bone.vertices.size() && i < bone.weights.size(); ++i) {
            const DWORD v = bone.vertices[i];
            // Stops at the first vertex out of range; perVertex is then only partly filled.
            if (v >= vertexCount) return false;
            // A zero weight takes no slot and does not count toward a face's bones.
            if (bone.weights[i] == 0.0f) continue;
            Influences& list = perVertex[v];
            if (!list.empty() && list.back().first == b) {
                list.back().second += bone.weights[i];
            } else {
                list.emplace_back(b, bone.weights[i]);
            }
        }
    }
    return true;
}

std::vector<DWORD> FaceBones(const MeshContent& mesh, DWORD face,
                             const std::vector<Influences>& perVertex) {
    // A face whose vertices have no influences gets an empty set.
    std::vector<DWORD> bones;
    for (int c = 0; c < 3; ++c) {
        for (const auto& [bone, weight] : perVertex[mesh.indices[std::size_t{face} * 3 + c]])
            bones.push_back(bone);
    }
    std::sort(bones.begin(), bones.end());
    bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
    return bones;
}

std::vector<DWORD> Union(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
    std::vector<DWORD> result;
    // Both inputs must be sorted, as every bone set here is; the size of the result is the number
    // of distinct bones.
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
    return result;
}

struct PendingGroup {
    DWORD attribute;
    std::vector<DWORD> bones;  // sorted
    std::vector<DWORD> faces;  // source faces in order
};

// Faces in material order; within one material each face joins the first of the most recent
// groups its bones still fit into, or starts a new one. Looking back a few groups only keeps
// the work linear in the faces whatever the bones are.
constexpr std::size_t kGroupsToTry = 8;

std::vector<PendingGroup> GroupFaces(const MeshContent& mesh,
                                     const std::vector<std::vector<DWORD>>& faceBones,
                                     DWORD influences) {
    // The stable sort keeps source order among faces of one material, so each group lists its
    // faces in source order.
    std::vector<DWORD> order(mesh.faceCount());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&mesh](DWORD a, DWORD b) { return mesh.attributes[a] < mesh.attributes[b]; });
    std::vector<PendingGroup> groups;
    std::size_t firstOfAttribute = 0;
    for (DWORD face : order) {
        const DWORD attribute = mesh.attributes[face];
        // firstOfAttribute is this material's first group; groups of earlier materials are never
        // searched.
        if (groups.empty() || groups.back().attribute != attribute)
            firstOfAttribute = groups.size();
        bool placed = false;
        const std::size_t from =
            std::max(firstOfAttribute, groups.size() - std::min(groups.size(), kGroupsToTry));
        for (std::size_t g = from; g < groups.size() && !placed; ++g) {
            std::vector<DWORD> merged = Union(groups[g].bones, faceBones[face]);
            // Example with influences 4: a group holding {1,2,3} takes a face with {3,4}, a union
            // of four, but a face with {5} would need five, so it tries later groups or starts
            // one.
            if (merged.size() <= influences) {
                groups[g].bones = std::move(merged);
                groups[g].faces.push_back(face);
                placed = true;
            }
        }
        // A face always fits a group of its own, because influences is at least every face's bone
        // count.
        if (!placed) groups.push_back({attribute, faceBones[face], {face}});
    }
    return groups;
}

// Weights of one vertex for the group's slots, scaled to sum to one; all but the last slot's
// are stored (the device takes the last as one minus the others).
void WriteWeights(float* out, DWORD storedWeights, const Influences& influences,
                  const std::vector<DWORD>& slots) {
    // w[k] sums this vertex's weights for slot k's bone; kNone slots match no bone and stay zero.
    // The group's bones include every bone of its vertices, so sum is the vertex's whole weight.
    std::vector<float> w(slots.size(), 0.0f);
    float sum = 0;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        for (const auto& [bone, weight] : influences) {
            if (bone == slots[k]) w[k] += weight;
        }
        sum += w[k];
    }
    // Example: influences {(2,0.5),(5,1.5)}, slots {2,5,kNone}, two stored weights: sum 2, written
    // 0.25 and 0.75. A vertex with no influences gets zeros.
    for (DWORD k = 0; k < storedWeights; ++k) out[k] = sum != 0 ? w[k] / sum : 0.0f;
}

}  // namespace

DWORD MaxVertexInfluences(const std::vector<Bone>& bones, DWORD vertexCount) {
    std::vector<Influences> perVertex;
    // Works on a copy with out-of-range vertices dropped, so GatherInfluences cannot fail here and
    // its result can be ignored.
    std::vector<Bone> valid = bones;
    for (Bone& bone : valid) {
        std::vector<DWORD> vertices;
        std::vector<float> weights;
        for (std::size_t i = 0; i < bone.vertices.size() && i < bone.weights.size(); ++i) {
            if (bone.vertices[i] < vertexCount) {
                vertices.push_back(bone.vertices[i]);
                weights.push_back(bone.weights[i]);
            }
        }
        bone.vertices = std::move(vertices);
        bone.weights = std::move(weights);
    }
    GatherInfluences(valid, vertexCount, perVertex);
    DWORD most = 0;
    for (const Influences& list : perVertex)
        most = std::max<DWORD>(most, static_cast<DWORD>(list.size()));
    return most;
}

HRESULT ConvertToBlended(const MeshContent& source, const std::vector<Bone>& bones,
                         BlendedMesh& result) {
    // The weights are written right after a plain xyz position, so other position types are
    // refused.
    if (!IsConsistent(source) || source.layout.positionFloats != 3) return D3DERR_INVALIDCALL;
    std::vector<Influences> perVertex;
    if (!GatherInfluences(bones, source.vertexCount(), perVertex)) return D3DXERR_INVALIDDATA;

    std::vector<std::vector<DWORD>> faceBones(source.faceCount());
    // Starts at one, so a mesh with no weights still gets one slot and no stored weights.
    DWORD influences = 1;
    for (DWORD f = 0; f < source.faceCount(); ++f) {
        faceBones[f] = FaceBones(source, f, perVertex);
        influences = std::max<DWORD>(influences, static_cast<DWORD>(faceBones[f].size()));
    }
    if (influences > kMaxFaceInfluences) return D3DXERR_TOOMANYINFLUENCES;

    const DWORD storedWeights = influences - 1;
    // The old position type and last-beta flags are cleared first; e.g. four influences give xyz
    // with three weights.
    const DWORD fvf =
        (source.fvf & ~(D3DFVF_POSITION_MASK | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) |
        BlendedPositionFvf(storedWeights);
    MeshContent converted;  // every source vertex in the new format, weights still zero
    if (!ConvertFormat(source, fvf, converted)) return D3DERR_INVALIDCALL;

    BlendedMesh out;
    out.influences = influences;
    // stamp[v] == g means source vertex v already has a copy in group g, at index local[v] of the
    // new vertex array; a vertex used by two groups is copied once for each. No group index equals
    // kNone, so a vertex's first use always copies.
    std::vector<DWORD> stamp(source.vertexCount(), kNone), local(source.vertexCount(), 0);
    const std::vector<PendingGroup> pending = GroupFaces(source, faceBones, influences);
    for (DWORD g = 0; g < pending.size(); ++g) {
        BlendGroup group;
        group.attribute = pending[g].attribute;
        group.boneIds.assign(influences, kNone);
        std::copy(pending[g].bones.begin(), pending[g].bones.end(), group.boneIds.begin());
        group.faceStart = static_cast<DWORD>(out.faceRemap.size());
        group.vertexStart = static_cast<DWORD>(out.vertexRemap.size());
        for (DWORD face : pending[g].faces) {
            out.faceRemap.push_back(face);
            for (int c = 0; c < 3; ++c) {
                const DWORD v = source.indices[std::size_t{face} * 3 + c];
                if (stamp[v] != g) {
                    stamp[v] = g;
                    local[v] = static_cast<DWORD>(out.vertexRemap.size());
                    out.vertexRemap.push_back(v);
                }
                out.mesh.indices.push_back(local[v]);
            }
            // Each new face's attribute id is its group's index, matching the attribute-table
            // entries built below.
            out.mesh.attributes.push_back(g);
        }
        group.faceCount = static_cast<DWORD>(out.faceRemap.size()) - group.faceStart;
        group.vertexCount = static_cast<DWORD>(out.vertexRemap.size()) - group.vertexStart;
        out.groups.push_back(std::move(group));
    }

    out.mesh.fvf = fvf;
    out.mesh.layout = converted.layout;
    const UINT stride = converted.layout.stride;
    out.mesh.vertices.resize(out.vertexRemap.size() * stride);
    for (DWORD g = 0; g < out.groups.size(); ++g) {
        const BlendGroup& group = out.groups[g];
        for (DWORD v = group.vertexStart; v < group.vertexStart + group.vertexCount; ++v) {
            const DWORD from = out.vertexRemap[v];
            std::memcpy(&out.mesh.vertices[std::size_t{v} * stride],
                        &converted.vertices[std::size_t{from} * stride], stride);
            // Offset 12 is right after the three position floats; weights follow the order of
            // group.boneIds.
            WriteWeights(out.mesh.floatAt(v, 12), storedWeights, perVertex[from], group.boneIds);
        }
        out.mesh.attributeTable.push_back(
            {g, group.faceStart, group.faceCount, group.vertexStart, group.vertexCount});
    }
    // result changes only here, so every error return leaves it as it was.
    result = std::move(out);
    return S_OK;
}

}  // namespace d3dxmesh
