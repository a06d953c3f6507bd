#pragma once
// Meshes of the utility library: a vertex and an index buffer in the managed pool with a
// material id per face and an attribute table of subsets, the generic data buffer, skin
// information with its conversion to a vertex-blended mesh, and the loaders of X-file meshes.

#include <d3d9.h>

#include "Platform/d3dx/d3dx9math.h"
#include "Platform/d3dx/d3dxerr.h"

// Mesh creation options.
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_VB_WRITEONLY = 0x040;
constexpr DWORD D3DXMESH_VB_DYNAMIC = 0x080;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_IB_WRITEONLY = 0x400;
constexpr DWORD D3DXMESH_IB_DYNAMIC = 0x800;
constexpr DWORD D3DXMESH_SYSTEMMEM = D3DXMESH_VB_SYSTEMMEM | D3DXMESH_IB_SYSTEMMEM;
constexpr DWORD D3DXMESH_MANAGED = D3DXMESH_VB_MANAGED | D3DXMESH_IB_MANAGED;
constexpr DWORD D3DXMESH_WRITEONLY = D3DXMESH_VB_WRITEONLY | D3DXMESH_IB_WRITEONLY;
constexpr DWORD D3DXMESH_DYNAMIC = D3DXMESH_VB_DYNAMIC | D3DXMESH_IB_DYNAMIC;

// Optimisation flags that may be combined with the creation options.
constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
constexpr DWORD D3DXMESHOPT_STRIPREORDER = 0x08000000;
constexpr DWORD D3DXMESHOPT_IGNOREVERTS = 0x10000000;
constexpr DWORD D3DXMESHOPT_DONOTSPLIT = 0x20000000;
constexpr DWORD D3DXMESHOPT_DEVICEINDEPENDENT = 0x00400000;

// The error codes live with the rest of the utility library's codes.

// One subset: the faces [FaceStart, FaceStart + FaceCount) of material AttribId, using the
// vertices [VertexStart, VertexStart + VertexCount).
struct D3DXATTRIBUTERANGE {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

// A material as loaded from a file; the texture name points into the loader's buffer.
struct D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    LPSTR pTextureFilename;
};

// Effect files of a material (never produced by these loaders; kept for the signatures).
struct D3DXEFFECTDEFAULT;
struct D3DXEFFECTINSTANCE {
    LPSTR pEffectFilename;
    DWORD NumDefaults;
    D3DXEFFECTDEFAULT* pDefaults;
};

// One attribute group of a vertex-blended mesh: its material, its faces and vertices, and the
// bones whose matrices go into the blend slots (0xFFFFFFFF for an unused slot).
struct D3DXBONECOMBINATION {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
    DWORD* BoneId;
};

// The platform's IUnknown declares no destructor, so GCC would call its destructor accessible;
// these interfaces keep theirs protected: no object is ever deleted through an interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// A block of bytes handed out by the library (materials, adjacency, bone combinations).
struct ID3DXBuffer : IUnknown {
    virtual LPVOID GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};
using LPD3DXBUFFER = ID3DXBuffer*;

struct ID3DXMesh;

struct ID3DXBaseMesh : IUnknown {
    // Draws the faces of the subset whose attribute id is `attribId`; nothing for an empty
    // or unknown subset.
    virtual HRESULT DrawSubset(DWORD attribId) = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual DWORD GetOptions() = 0;
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // A copy in another vertex format: components both formats have are copied, new ones are
    // zero (blend weights of a new blended position are zero).
    virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device,
                                 ID3DXMesh** cloneMesh) = 0;
    virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) = 0;
    virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) = 0;
    virtual HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    virtual HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    // With a null table only the entry count is returned.
    virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* tableSize) = 0;
    // Three entries per face: the neighbour across each edge, 0xFFFFFFFF where there is none.
    virtual HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) = 0;

protected:
    ~ID3DXBaseMesh() = default;
};

struct ID3DXMesh : ID3DXBaseMesh {
    virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
    // Rebuilds the attribute table from the (possibly changed) material ids.
    virtual HRESULT UnlockAttributeBuffer() = 0;

protected:
    ~ID3DXMesh() = default;
};
using LPD3DXMESH = ID3DXMesh*;

// Bones of a skinned mesh: names, offset matrices (mesh space to bone space) and the
// vertices each bone moves with their weights.
struct ID3DXSkinInfo : IUnknown {
    virtual DWORD GetNumBones() = 0;
    virtual LPCSTR GetBoneName(DWORD bone) = 0;
    virtual HRESULT SetBoneName(DWORD bone, LPCSTR name) = 0;
    virtual D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) = 0;
    virtual HRESULT SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* offset) = 0;
    virtual DWORD GetNumBoneInfluences(DWORD bone) = 0;
    virtual HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) = 0;
    virtual HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices,
                                     const float* weights) = 0;
    virtual HRESULT GetMaxVertexInfluences(DWORD* maxVertexInfluences) = 0;
    virtual DWORD GetFVF() = 0;
    // A copy of `mesh` whose vertices carry blend weights, split into attribute groups of at
    // most `*maxFaceInfluences` bones each. The groups are the new mesh's subsets (attribute
    // id = group index); each group's combination names its material and bones.
    virtual HRESULT ConvertToBlendedMesh(ID3DXMesh* mesh, DWORD options, const DWORD* adjacencyIn,
                                         DWORD* adjacencyOut, DWORD* faceRemap,
                                         ID3DXBuffer** vertexRemap, DWORD* maxFaceInfluences,
                                         DWORD* numBoneCombinations,
                                         ID3DXBuffer** boneCombinationTable,
                                         ID3DXMesh** blendedMesh) = 0;

protected:
    ~ID3DXSkinInfo() = default;
};
using LPD3DXSKININFO = ID3DXSkinInfo*;
#pragma GCC diagnostic pop

HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** buffer);
HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                          IDirect3DDevice9* device, ID3DXMesh** mesh);
HRESULT D3DXCreateSkinInfoFVF(DWORD numVertices, DWORD fvf, DWORD numBones,
                              ID3DXSkinInfo** skinInfo);

// Vertex normals from the faces around each vertex, weighted by the corner angles. With an
// adjacency, vertices at the same position share their normal; without one each vertex sums
// only the faces that use it.
HRESULT D3DXComputeNormals(ID3DXBaseMesh* mesh, const DWORD* adjacency);

// Size in bytes of one vertex of a flexible vertex format (0 for an unknown position type).
UINT D3DXGetFVFVertexSize(DWORD fvf);

// Loads every mesh of an X file into one mesh (each moved by its frames' matrices), with its
// materials (D3DXMATERIAL array, texture names inside the same buffer) and adjacency.
HRESULT D3DXLoadMeshFromXInMemory(LPCVOID memory, DWORD size, DWORD options,
                                  IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                                  ID3DXBuffer** materials, ID3DXBuffer** effectInstances,
                                  DWORD* numMaterials, ID3DXMesh** mesh);
// The same for an item of the executable's store, of kind `type`.
HRESULT D3DXLoadMeshFromXResource(HMODULE module, LPCSTR name, LPCSTR type, DWORD options,
                                  IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                                  ID3DXBuffer** materials, ID3DXBuffer** effectInstances,
                                  DWORD* numMaterials, ID3DXMesh** mesh);
