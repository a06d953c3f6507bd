/*
 * Implements ID3DXSkinInfo over a list of bones, each with a name, an offset matrix and the
 * vertices it moves with their weights. D3DXCreateSkinInfoFVF starts it with default bones, and
 * the setters then fill them. ConvertToBlendedMesh takes the processor-side content of a mesh made
 * by this library through ContentOf and passes it with the bones to ConvertToBlended. From the
 * result it builds the bone-combination table, the optional vertex remap, the optional adjacency
 * and a new mesh through CreateMesh. It writes the caller's outputs only after every step has
 * succeeded.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "Platform/d3dx/D3DXMeshObject.h"
#include "Platform/d3dx/D3DXSkinInfoObject.h"
#include "Platform/common/ComObject.h"

namespace d3dxmesh {
namespace {

// Lays the groups out as the library's combination records followed by their bone ids; each
// record's BoneId points at its ids inside the same buffer.
HRESULT MakeCombinationTable(const BlendedMesh& blended, ID3DXBuffer** table) {
    // The buffer is all records first, then `influences` DWORD slots per group. For example, 3
    // groups with 4 influences take 3 * sizeof(D3DXBONECOMBINATION) + 48 bytes.
    const std::size_t groups = blended.groups.size();
    const std::size_t recordBytes = groups * sizeof(D3DXBONECOMBINATION);
    const std::size_t idBytes = groups * blended.influences * sizeof(DWORD);
    HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(recordBytes + idBytes), table);
    // Any negative HRESULT is a failure, and the buffer is not created.
    if (hr < 0) return hr;
    auto* bytes = static_cast<std::uint8_t*>((*table)->GetBufferPointer());
    auto* records = reinterpret_cast<D3DXBONECOMBINATION*>(bytes);
    auto* ids = reinterpret_cast<DWORD*>(bytes + recordBytes);
    for (std::size_t g = 0; g < groups; ++g) {
        const BlendGroup& group = blended.groups[g];
        // Group g owns the slots from g * influences, so groups never share ids.
        DWORD* slots = ids + g * blended.influences;
        std::copy(group.boneIds.begin(), group.boneIds.end(), slots);
        // BoneId points inside the same buffer, so it stays valid only while that buffer lives,
        // and only in that buffer's copy of the records.
        records[g] = {group.attribute,   group.faceStart,   group.faceCount,
                      group.vertexStart, group.vertexCount, slots};
    }
    return S_OK;
}

// Copies the DWORDs into a new buffer of exactly their size; an empty vector asks for a zero-byte
// buffer.
HRESULT MakeDwordBuffer(const std::vector<DWORD>& values, ID3DXBuffer** buffer) {
    HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(values.size() * sizeof(DWORD)), buffer);
    if (hr < 0) return hr;
    std::copy(values.begin(), values.end(), static_cast<DWORD*>((*buffer)->GetBufferPointer()));
    return S_OK;
}

// Bone ids are indices into m_bones. The getters answer null or 0 for an id out of range, and the
// setters answer D3DERR_INVALIDCALL.
class SkinInfo final : public ComObject<SkinInfo, ID3DXSkinInfo> {
public:
    SkinInfo(DWORD vertexCount, DWORD fvf, std::vector<Bone> bones)
        : m_vertexCount(vertexCount), m_fvf(fvf), m_bones(std::move(bones)) {}

    DWORD GetNumBones() override { return static_cast<DWORD>(m_bones.size()); }

    LPCSTR GetBoneName(DWORD bone) override {
        return bone < m_bones.size() ? m_bones[bone].name.c_str() : nullptr;
    }

    HRESULT SetBoneName(DWORD bone, LPCSTR name) override {
        if (bone >= m_bones.size() || !name) return D3DERR_INVALIDCALL;
        // The name is copied into the bone, so the caller's string need not outlive the call.
        m_bones[bone].name = name;
        return S_OK;
    }

    D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) override {
        // Points into the stored bone, so writing through it changes the offset this object keeps.
        return bone < m_bones.size() ? &m_bones[bone].offset : nullptr;
    }

    HRESULT SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* offset) override {
        if (bone >= m_bones.size() || !offset) return D3DERR_INVALIDCALL;
        m_bones[bone].offset = *offset;
        return S_OK;
    }

    DWORD GetNumBoneInfluences(DWORD bone) override {
        return bone < m_bones.size() ? static_cast<DWORD>(m_bones[bone].vertices.size()) : 0;
    }

    // The caller's arrays must have room for GetNumBoneInfluences(bone) entries, because both
    // copies write that many.
    HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) override {
        if (bone >= m_bones.size() || !vertices || !weights) return D3DERR_INVALIDCALL;
        std::copy(m_bones[bone].vertices.begin(), m_bones[bone].vertices.end(), vertices);
        std::copy(m_bones[bone].weights.begin(), m_bones[bone].weights.end(), weights);
        return S_OK;
    }

    HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices,
                             const float* weights) override {
        // A count of 0 is allowed with null arrays and clears the bone's influences.
        if (bone >= m_bones.size() || (count && (!vertices || !weights))) return D3DERR_INVALIDCALL;
        // Every vertex id is checked before anything is assigned, so a rejected call leaves the
        // bone as it was.
        if (std::any_of(vertices, vertices + count,
                        [this](DWORD v) { return v >= m_vertexCount; })) {
            return D3DERR_INVALIDCALL;
        }
        m_bones[bone].vertices.assign(vertices, vertices + count);
        m_bones[bone].weights.assign(weights, weights + count);
        return S_OK;
    }

    HRESULT GetMaxVertexInfluences(DWORD* maxVertexInfluences) override {
        if (!maxVertexInfluences) return D3DERR_INVALIDCALL;
        *maxVertexInfluences = MaxVertexInfluences(m_bones, m_vertexCount);
        return S_OK;
    }

    DWORD GetFVF() override { return m_fvf; }

    HRESULT ConvertToBlendedMesh(ID3DXMesh* mesh, DWORD options, const DWORD* /*adjacencyIn*/,
                                 DWORD* adjacencyOut, DWORD* faceRemap, ID3DXBuffer** vertexRemap,
                                 DWORD* maxFaceInfluences, DWORD* numBoneCombinations,
                                 ID3DXBuffer** boneCombinationTable,
                                 ID3DXMesh** blendedMesh) override {
        // Outputs are cleared first, so every failure after this point leaves them null.
        if (!mesh || !blendedMesh || !boneCombinationTable) return D3DERR_INVALIDCALL;
        *blendedMesh = nullptr;
        *boneCombinationTable = nullptr;
        if (vertexRemap) *vertexRemap = nullptr;
        const MeshContent* source = ContentOf(mesh);
        // Only meshes made by this library have content to read; any other ID3DXMesh is refused.
        if (!source) return D3DERR_INVALIDCALL;

        BlendedMesh blended;
        HRESULT hr = ConvertToBlended(*source, m_bones, blended);
        if (hr < 0) return hr;
        // Adjacency is worked out from exact position matches in the blended mesh, and only when
        // asked for. The incoming adjacency is not read.
        const std::vector<DWORD> adjacency =
            adjacencyOut ? AdjacencyFromPointReps(blended.mesh.indices,
                                                  PointRepresentatives(blended.mesh, 0.0f))
                         : std::vector<DWORD>{};
        // These values are taken out before blended.mesh is moved into CreateMesh.
        const std::vector<DWORD> newFaceRemap = blended.faceRemap;
        const std::vector<DWORD> newVertexRemap = blended.vertexRemap;
        // CreateMesh refuses 16-bit indices when the vertices do not fit. For example, 70000
        // vertices force D3DXMESH_32BIT here.
        if (blended.mesh.vertexCount() > 0xFFFF) options |= D3DXMESH_32BIT;

        IDirect3DDevice9* device = nullptr;
        hr = mesh->GetDevice(&device);
        if (hr < 0) return hr;
        ID3DXMesh* created = nullptr;
        ID3DXBuffer* table = nullptr;
        ID3DXBuffer* remap = nullptr;
        hr = MakeCombinationTable(blended, &table);
        if (hr >= 0 && vertexRemap) hr = MakeDwordBuffer(newVertexRemap, &remap);
        const DWORD influences = blended.influences;
        const auto groups = static_cast<DWORD>(blended.groups.size());
        if (hr >= 0) hr = CreateMesh(device, options, std::move(blended.mesh), &created);
        // GetDevice added a reference; it is released on every path that reached this point.
        device->Release();
        // Buffers made so far are released here, so a failed call hands nothing to the caller.
        if (hr < 0) {
            if (table) table->Release();
            if (remap) remap->Release();
            return hr;
        }
        // adjacencyOut needs 3 entries per face of the blended mesh, and faceRemap needs one per
        // face.
        if (adjacencyOut) std::copy(adjacency.begin(), adjacency.end(), adjacencyOut);
        if (faceRemap) std::copy(newFaceRemap.begin(), newFaceRemap.end(), faceRemap);
        if (vertexRemap) *vertexRemap = remap;
        if (maxFaceInfluences) *maxFaceInfluences = influences;
        if (numBoneCombinations) *numBoneCombinations = groups;
        *boneCombinationTable = table;
        *blendedMesh = created;
        return S_OK;
    }

private:
    // The private destructor means only ComObject can delete the object.
    friend ComObject;  // deletes the object with its last reference
    ~SkinInfo() = default;

    // The vertex count bounds the vertex ids SetBoneInfluence accepts.
    DWORD m_vertexCount;
    DWORD m_fvf;
    std::vector<Bone> m_bones;
};

}  // namespace

HRESULT CreateSkinInfo(DWORD vertexCount, DWORD fvf, std::vector<Bone> bones,
                       ID3DXSkinInfo** skinInfo) {
    if (!skinInfo) return D3DERR_INVALIDCALL;
    *skinInfo = new (std::nothrow) SkinInfo(vertexCount, fvf, std::move(bones));
    return *skinInfo ? S_OK : E_OUTOFMEMORY;
}

}  // namespace d3dxmesh

HRESULT D3DXCreateSkinInfoFVF(DWORD numVertices, DWORD fvf, DWORD numBones,
                              ID3DXSkinInfo** skinInfo) {
    if (!skinInfo) return D3DERR_INVALIDCALL;
    *skinInfo = nullptr;
    // More than 65535 bones are refused before any bone list is allocated.
    if (numBones > 0xFFFF) return D3DERR_INVALIDCALL;
    return d3dxmesh::CreateSkinInfo(numVertices, fvf, std::vector<d3dxmesh::Bone>(numBones),
                                    skinInfo);
}
