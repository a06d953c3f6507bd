#pragma once
// From an X file's data to what the mesh loaders hand out: the mesh content with its faces
// sorted into subsets, the adjacency, the bones and the material records.

#include <string>
#include <vector>

#include "Platform/d3dx/MeshContent.h"
#include "Platform/d3dx/SkinBlend.h"
#include "Platform/d3dx/XFileData.h"

namespace d3dxmesh {

struct LoadedMesh {
    MeshContent content;  // position, normal when the file has them, texture coordinates when given
    std::vector<DWORD> adjacency;
    std::vector<Bone> bones;
    std::vector<xfile::Material> materials;
};

// False, with a reason, for a mesh that refers to data it does not have or has no faces.
bool LoadMeshContent(const xfile::Mesh& mesh, LoadedMesh& loaded, std::string& error);

// D3DXMATERIAL records followed by their texture names; null and S_OK for no materials.
HRESULT MakeMaterialBuffer(const std::vector<xfile::Material>& materials, ID3DXBuffer** buffer);

// Reads the file; D3DXERR_INVALIDDATA (and a log line) when it is malformed.
HRESULT ReadXFile(LPCVOID memory, DWORD size, xfile::File& file);

// The requested options, with 32-bit indices when the vertices need them.
DWORD OptionsFor(DWORD requested, DWORD vertexCount);

D3DXMATRIX ToMatrix(const xfile::Matrix& m);

}  // namespace d3dxmesh
