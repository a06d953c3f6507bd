// Loading a whole X file as one mesh: every mesh of the file, moved by the matrices of the
// frames around it, in file order, with the materials of each after those of the ones before.

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "Platform/d3dx/D3DXMeshObject.h"
#include "Platform/d3dx/XFileAnimation.h"
#include "Platform/d3dx/XFileMeshContent.h"

namespace {

using d3dxmesh::LoadedMesh;
using d3dxmesh::MeshContent;

// Mesh points into the file's frames, so it is valid only while the file lives.
struct PlacedMesh {
    const xfile::Mesh* mesh;
    xfile::Matrix world;
};

void CollectMeshes(const xfile::Frame& frame, const xfile::Matrix& parent,
                   std::vector<PlacedMesh>& out) {
    // World is frame times parent, so outer frames' transforms are applied last.
    const xfile::Matrix world = xfile::Multiply(frame.transform, parent);
    // All meshes of a frame share its accumulated matrix.
    for (const xfile::Mesh& mesh : frame.meshes) out.push_back({&mesh, world});
    for (const xfile::Frame& child : frame.children) CollectMeshes(child, world, out);
}

// The mesh moved by `world`: positions as points, normals as directions made unit length again.
void Place(MeshContent& content, const xfile::Matrix& world) {
    // An exact identity match skips the work; the mesh is left untouched.
    if (world == xfile::kIdentity) return;
    const D3DXMATRIX m = d3dxmesh::ToMatrix(world);
    for (DWORD v = 0; v < content.vertexCount(); ++v) {
        D3DXVECTOR3 p = content.position(v), q;
        // TransformCoord applies translation and divides by w.
        content.setPosition(v, *D3DXVec3TransformCoord(&q, &p, &m));
        if (content.layout.normal != d3dxmesh::kNone) {
            D3DXVECTOR3 n = content.normal(v), t, u;
            // TransformNormal drops translation; normalising restores unit length after scaling,
            // e.g. a uniform scale of 2 doubles the length and this halves it back.
            D3DXVec3TransformNormal(&t, &n, &m);
            content.setNormal(v, *D3DXVec3Normalize(&u, &t));
        }
    }
}

// Appends `part` to `whole` (converting both to the union of their formats), its material ids
// moved past the materials already there.
bool Append(MeshContent& whole, const MeshContent& part, DWORD materialOffset,
            std::vector<DWORD>& adjacency, const std::vector<DWORD>& partAdjacency) {
    // Format union: a part with normals joined to one with texture coordinates gives both.
    const DWORD fvf = whole.fvf | part.fvf;
    MeshContent a, b;
    if (!d3dxmesh::ConvertFormat(whole, fvf, a) || !d3dxmesh::ConvertFormat(part, fvf, b))
        return false;
    // Bases are taken before appending. With 100 vertices and 40 faces already there and an offset
    // of 2, the part's index 5 becomes 105, neighbour face 3 becomes 43, and material id 1 becomes
    // 3.
    const DWORD vertexBase = a.vertexCount(), faceBase = a.faceCount();
    a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
    for (std::uint32_t index : b.indices) a.indices.push_back(index + vertexBase);
    for (DWORD id : b.attributes) a.attributes.push_back(id + materialOffset);
    for (DWORD neighbour : partAdjacency)
        adjacency.push_back(neighbour == d3dxmesh::kNone ? neighbour : neighbour + faceBase);
    // Whole is replaced only after both conversions succeeded, so a failure leaves it unchanged.
    whole = std::move(a);
    return true;
}

HRESULT MakeAdjacencyBuffer(const std::vector<DWORD>& adjacency, ID3DXBuffer** buffer) {
    // Size is in bytes, e.g. 40 faces with 3 entries of 4 bytes each give 480.
    HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(adjacency.size() * sizeof(DWORD)), buffer);
    if (hr >= 0)
        std::memcpy((*buffer)->GetBufferPointer(), adjacency.data(),
                    adjacency.size() * sizeof(DWORD));
    // On failure nothing is copied and the error is returned.
    return hr;
}

}  // namespace

HRESULT D3DXLoadMeshFromXInMemory(LPCVOID memory, DWORD size, DWORD options,
                                  IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                                  ID3DXBuffer** materials, ID3DXBuffer** effectInstances,
                                  DWORD* numMaterials, ID3DXMesh** mesh) {
    // Effect instances are only ever set to null.
    if (!mesh || !device) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (adjacency) *adjacency = nullptr;
    if (materials) *materials = nullptr;
    if (effectInstances) *effectInstances = nullptr;
    if (numMaterials) *numMaterials = 0;

    xfile::File file;
    HRESULT hr = d3dxmesh::ReadXFile(memory, size, file);
    if (hr < 0) return hr;
    std::vector<PlacedMesh> placed;
    // Frame meshes come first, depth-first, then loose meshes at identity; this order sets the
    // order of materials.
    for (const xfile::Frame& frame : file.frames) CollectMeshes(frame, xfile::kIdentity, placed);
    for (const xfile::Mesh& loose : file.meshes) placed.push_back({&loose, xfile::kIdentity});
    if (placed.empty()) return D3DXERR_LOADEDMESHHASNODATA;

    // True when any mesh has a non-empty material list.
    const bool anyMaterials = std::any_of(placed.begin(), placed.end(), [](const PlacedMesh& p) {
        return p.mesh->hasMaterialList && !p.mesh->materials.empty();
    });
    MeshContent whole;
    std::vector<DWORD> wholeAdjacency;
    std::vector<xfile::Material> allMaterials;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        LoadedMesh part;
        std::string error;
        // One bad mesh fails the whole load.
        if (!d3dxmesh::LoadMeshContent(*placed[i].mesh, part, error)) {
            OutputDebugStringA(("X file mesh refused: " + error + "\n").c_str());
            return D3DXERR_INVALIDDATA;
        }
        Place(part.content, placed[i].world);
        // A mesh without materials among meshes with them gets a plain one of its own.
        if (part.materials.empty() && anyMaterials) {
            // Mid-grey and opaque; it gives the part's faces a material of their own at its
            // offset.
            xfile::Material plain;
            plain.faceColor = {0.5f, 0.5f, 0.5f, 1.0f};
            part.materials.push_back(plain);
        }
        // Materials counted before this part; with parts of 2 and 3 materials, the second part's
        // id 0 becomes 2.
        const auto offset = static_cast<DWORD>(allMaterials.size());
        // The first part is taken as is, so its format is the starting one and its ids need no
        // offset.
        if (i == 0) {
            whole = std::move(part.content);
            wholeAdjacency = std::move(part.adjacency);
        } else if (!Append(whole, part.content, offset, wholeAdjacency, part.adjacency)) {
            return D3DXERR_INVALIDDATA;
        }
        allMaterials.insert(allMaterials.end(), part.materials.begin(), part.materials.end());
    }
    // A single mesh keeps its face order; only joined meshes are sorted by attribute.
    if (placed.size() > 1) {
        std::vector<DWORD> remap;
        // Remap[f] is the old index of the face now at f, as the loop below uses it.
        d3dxmesh::SortFacesByAttribute(whole, &remap);
        // The neighbours follow their faces to the new places.
        std::vector<DWORD> newIndexOf(remap.size());
        // Inverse map: old index to new index.
        for (DWORD f = 0; f < remap.size(); ++f) newIndexOf[remap[f]] = f;
        std::vector<DWORD> sortedAdjacency(wholeAdjacency.size());
        for (DWORD f = 0; f < remap.size(); ++f) {
            // Three neighbour entries per triangle.
            for (int e = 0; e < 3; ++e) {
                const DWORD n = wholeAdjacency[std::size_t{remap[f]} * 3 + e];
                sortedAdjacency[std::size_t{f} * 3 + e] = n == d3dxmesh::kNone ? n : newIndexOf[n];
            }
        }
        wholeAdjacency = std::move(sortedAdjacency);
    }
    // The table is built against the total material count.
    d3dxmesh::BuildAttributeTable(whole, static_cast<DWORD>(allMaterials.size()));

    ID3DXBuffer* materialBuffer = nullptr;
    ID3DXBuffer* adjacencyBuffer = nullptr;
    ID3DXMesh* created = nullptr;
    // Read before the content is moved into CreateMesh.
    const DWORD vertexCount = whole.vertexCount();
    hr = d3dxmesh::CreateMesh(device, d3dxmesh::OptionsFor(options, vertexCount), std::move(whole),
                              &created);
    // Buffers are made only when the caller asked for them.
    if (hr >= 0 && materials) hr = d3dxmesh::MakeMaterialBuffer(allMaterials, &materialBuffer);
    if (hr >= 0 && adjacency) hr = MakeAdjacencyBuffer(wholeAdjacency, &adjacencyBuffer);
    // The adjacency step is the last one, so its buffer needs no release here.
    if (hr < 0) {
        if (created) created->Release();
        if (materialBuffer) materialBuffer->Release();
        return hr;
    }
    // Outputs are written only once every step has succeeded.
    if (materials) *materials = materialBuffer;
    if (adjacency) *adjacency = adjacencyBuffer;
    if (numMaterials) *numMaterials = static_cast<DWORD>(allMaterials.size());
    *mesh = created;
    return S_OK;
}

HRESULT D3DXLoadMeshFromXResource(HMODULE module, LPCSTR name, LPCSTR type, DWORD options,
                                  IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                                  ID3DXBuffer** materials, ID3DXBuffer** effectInstances,
                                  DWORD* numMaterials, ID3DXMesh** mesh) {
    if (mesh) *mesh = nullptr;
    HRSRC item = FindResourceA(module, name, type);
    if (!item) return D3DXERR_INVALIDDATA;
    HGLOBAL loaded = LoadResource(module, item);
    const DWORD size = SizeofResource(module, item);
    LPCVOID data = loaded ? LockResource(loaded) : nullptr;
    // A zero-length resource is refused. The locked resource memory is passed on directly and not
    // freed here.
    if (!data || size == 0) return D3DXERR_INVALIDDATA;
    return D3DXLoadMeshFromXInMemory(data, size, options, device, adjacency, materials,
                                     effectInstances, numMaterials, mesh);
}
