#pragma once
// The library's own mesh object behind ID3DXMesh, for the other parts of the library that
// build meshes from processor-side content or read it back.

#include "Platform/d3dx/MeshContent.h"

namespace d3dxmesh {

// A mesh on `device` holding `content` (its attribute table as given). The buffers are
// created in the pool the options name; indices are 32-bit with D3DXMESH_32BIT, otherwise
// 16-bit (D3DERR_INVALIDCALL when the vertices do not fit).
HRESULT CreateMesh(IDirect3DDevice9* device, DWORD options, MeshContent content, ID3DXMesh** mesh);

// The processor-side content of a mesh made by this library; null for any other object.
// After changing its vertices, UploadVertices copies them into the vertex buffer.
MeshContent* ContentOf(ID3DXBaseMesh* mesh);
HRESULT UploadVertices(ID3DXBaseMesh* mesh);

}  // namespace d3dxmesh
