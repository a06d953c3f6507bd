/*
 * Connects the file reader and the mesh builder to the D3DX-style mesh structures. LoadMeshContent
 * builds the flat mesh and writes each vertex into a MeshContent whose vertex format depends on
 * the attributes the file supplied. It then sorts faces by material, builds the attribute table,
 * derives adjacency and converts the bones. MakeMaterialBuffer packs the materials and their
 * texture names into one buffer, and ReadXFile wraps the reader with an HRESULT and a debug log
 * line.
 */
#include "Platform/d3dx/XFileMeshContent.h"

#include <windows.h>

#include <cstring>

#include "Platform/d3dx/XFileMeshBuilder.h"
#include "Platform/d3dx/XFileReader.h"

namespace d3dxmesh {
namespace {

// The file's specular and emissive colours have no alpha, so alpha is set to 1.
D3DCOLORVALUE Colour(const xfile::ColorRGB& c) { return {c.r, c.g, c.b, 1.0f}; }

}  // namespace

D3DXMATRIX ToMatrix(const xfile::Matrix& m) {
    D3DXMATRIX result;
    // Copies the 16 floats in the order the file matrix stores them, without transposing them.
    std::memcpy(&result.m[0][0], m.data(), sizeof(float) * 16);
    return result;
}

DWORD OptionsFor(DWORD requested, DWORD vertexCount) {
    // Example: 70000 vertices add D3DXMESH_32BIT, while 65535 or fewer leave the requested options
    // unchanged.
    return vertexCount > 0xFFFF ? requested | D3DXMESH_32BIT : requested;
}

bool LoadMeshContent(const xfile::Mesh& mesh, LoadedMesh& loaded, std::string& error) {
    xfile::BuiltMesh built;
    if (!xfile::BuildMesh(mesh, built, error)) return false;
    // BuildMesh accepts an empty mesh, so a mesh with no faces or no vertices is refused here.
    if (built.faceCount() == 0 || built.vertexCount() == 0) {
        error = "mesh without faces";
        return false;
    }
    DWORD fvf = D3DFVF_XYZ;
    if (!built.normals.empty()) fvf |= D3DFVF_NORMAL;
    if (!built.textureCoords.empty()) fvf |= D3DFVF_TEX1;
    MeshContent& content = loaded.content;
    content.reset(fvf, built.vertexCount(), built.faceCount());
    for (DWORD v = 0; v < built.vertexCount(); ++v) {
        const xfile::Vector3& p = built.positions[v];
        content.setPosition(v, {p.x, p.y, p.z});
        if (!built.normals.empty())
            content.setNormal(v, {built.normals[v].x, built.normals[v].y, built.normals[v].z});
        if (!built.textureCoords.empty()) {
            // Texture coordinates are written as two consecutive floats at the layout's first
            // texture offset.
            float* uv = content.floatAt(v, content.layout.texOffset[0]);
            uv[0] = built.textureCoords[v].u;
            uv[1] = built.textureCoords[v].v;
        }
    }
    content.indices = built.indices;
    content.attributes.assign(built.attributes.begin(), built.attributes.end());
    // Faces are sorted before the attribute table is built and before adjacency is taken from
    // content.indices, so both use the sorted face order.
    SortFacesByAttribute(content, nullptr);
    BuildAttributeTable(content, static_cast<DWORD>(built.materials.size()));
    loaded.adjacency = AdjacencyFromPointReps(
        content.indices, std::vector<DWORD>(built.pointReps.begin(), built.pointReps.end()));

    loaded.bones.clear();
    for (const xfile::BoneInfluences& influences : built.bones) {
        Bone bone;
        bone.name = influences.name;
        bone.offset = ToMatrix(influences.offset);
        bone.vertices.assign(influences.vertices.begin(), influences.vertices.end());
        bone.weights = influences.weights;
        loaded.bones.push_back(std::move(bone));
    }
    loaded.materials = built.materials;
    return true;
}

HRESULT MakeMaterialBuffer(const std::vector<xfile::Material>& materials, ID3DXBuffer** buffer) {
    *buffer = nullptr;
    if (materials.empty()) return S_OK;
    std::size_t textBytes = 0;
    for (const xfile::Material& m : materials) {
        if (m.textureFilename) textBytes += m.textureFilename->size() + 1;
    }
    // Records come first, then each texture name with its terminating zero, and the record
    // pointers point into this same buffer. Example: two materials, one of them named "a.png",
    // need two records plus 6 text bytes.
    const std::size_t recordBytes = materials.size() * sizeof(D3DXMATERIAL);
    HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(recordBytes + textBytes), buffer);
    // A negative HRESULT is a failure and is returned as is.
    if (hr < 0) return hr;
    auto* bytes = static_cast<char*>((*buffer)->GetBufferPointer());
    auto* records = reinterpret_cast<D3DXMATERIAL*>(bytes);
    char* text = bytes + recordBytes;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const xfile::Material& m = materials[i];
        D3DXMATERIAL& record = records[i];
        record.MatD3D.Diffuse = {m.faceColor.r, m.faceColor.g, m.faceColor.b, m.faceColor.a};
        record.MatD3D.Ambient = {0, 0, 0, 0};  // the file has no ambient colour
        record.MatD3D.Specular = Colour(m.specularColor);
        record.MatD3D.Emissive = Colour(m.emissiveColor);
        record.MatD3D.Power = m.power;
        record.pTextureFilename = nullptr;
        if (m.textureFilename) {
            std::memcpy(text, m.textureFilename->c_str(), m.textureFilename->size() + 1);
            record.pTextureFilename = text;
            text += m.textureFilename->size() + 1;
        }
    }
    return S_OK;
}

HRESULT ReadXFile(LPCVOID memory, DWORD size, xfile::File& file) {
    if (!memory || size == 0) return D3DERR_INVALIDCALL;
    std::string error;
    if (!xfile::ReadXFile(memory, size, file, error)) {
        // The reason is only logged; the caller gets nothing more than the error code.
        OutputDebugStringA(("X file refused: " + error + "\n").c_str());
        return D3DXERR_INVALIDDATA;
    }
    return S_OK;
}

}  // namespace d3dxmesh
