#pragma once
// Frame hierarchies and their animation: the frame and mesh-container records, the allocator
// interface through which the hierarchy loader lets its caller create and destroy them, the
// frame utilities and the animation controller that moves the frames' local matrices.

#include "Platform/d3dx/d3dx9mesh.h"

enum D3DXMESHDATATYPE : DWORD {
    D3DXMESHTYPE_MESH = 1,
    D3DXMESHTYPE_PMESH = 2,
    D3DXMESHTYPE_PATCHMESH = 3,
};

struct ID3DXPMesh;
struct ID3DXPatchMesh;

struct D3DXMESHDATA {
    D3DXMESHDATATYPE Type;
    union {
        ID3DXMesh* pMesh;
        ID3DXPMesh* pPMesh;
        ID3DXPatchMesh* pPatchMesh;
    };
};

struct D3DXMESHCONTAINER {
    LPSTR Name;
    D3DXMESHDATA MeshData;
    D3DXMATERIAL* pMaterials;
    D3DXEFFECTINSTANCE* pEffects;
    DWORD NumMaterials;
    DWORD* pAdjacency;
    ID3DXSkinInfo* pSkinInfo;
    D3DXMESHCONTAINER* pNextMeshContainer;
};
using LPD3DXMESHCONTAINER = D3DXMESHCONTAINER*;

struct D3DXFRAME {
    LPSTR Name;
    D3DXMATRIX TransformationMatrix;
    D3DXMESHCONTAINER* pMeshContainer;
    D3DXFRAME* pFrameSibling;
    D3DXFRAME* pFrameFirstChild;
};
using LPD3DXFRAME = D3DXFRAME*;

// Implemented by the caller of the hierarchy loader: makes and frees frames and mesh
// containers, usually of larger records that start with the library's.
struct ID3DXAllocateHierarchy {
    virtual HRESULT CreateFrame(LPCSTR name, D3DXFRAME** newFrame) = 0;
    virtual HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData,
                                        const D3DXMATERIAL* materials,
                                        const D3DXEFFECTINSTANCE* effectInstances,
                                        DWORD numMaterials, const DWORD* adjacency,
                                        ID3DXSkinInfo* skinInfo,
                                        D3DXMESHCONTAINER** newMeshContainer) = 0;
    virtual HRESULT DestroyFrame(D3DXFRAME* frame) = 0;
    virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer) = 0;

protected:
    ~ID3DXAllocateHierarchy() = default;
};
using LPD3DXALLOCATEHIERARCHY = ID3DXAllocateHierarchy*;

// Reader of objects of templates the loader does not know (never called here: such objects
// are skipped).
struct ID3DXLoadUserData;
using LPD3DXLOADUSERDATA = ID3DXLoadUserData*;

struct ID3DXAnimationCallbackHandler;

// The platform's IUnknown declares no destructor, so GCC would call its destructor accessible;
// these interfaces keep theirs protected: no object is ever deleted through an interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// Plays the file's animation sets on the frames' local matrices. The first set plays on
// track 0 at speed 1 and loops; times are in seconds, keys in ticks.
struct ID3DXAnimationController : IUnknown {
    // Moves the global time and every enabled track on by `timeDelta` seconds and writes the
    // sampled local matrix of every animated frame.
    virtual HRESULT AdvanceTime(double timeDelta,
                                ID3DXAnimationCallbackHandler* callbackHandler) = 0;
    virtual HRESULT ResetTime() = 0;
    virtual double GetTime() = 0;
    virtual UINT GetNumAnimationSets() = 0;
    virtual HRESULT SetTrackPosition(UINT track, double position) = 0;
    virtual HRESULT SetTrackSpeed(UINT track, float speed) = 0;
    virtual HRESULT SetTrackEnable(UINT track, BOOL enable) = 0;
    virtual UINT GetMaxNumTracks() = 0;

protected:
    ~ID3DXAnimationController() = default;
};
using LPD3DXANIMATIONCONTROLLER = ID3DXAnimationController*;
#pragma GCC diagnostic pop

// Builds the frame hierarchy of an X file through `allocator`: one frame per Frame object
// (top-level frames become siblings; a mesh outside any frame gets an unnamed frame of its
// own) and one mesh container per mesh, with its materials, adjacency and skin information.
// On failure everything already built is handed back to the allocator and the result is null.
// `animationController` may be null; it is null when the file has no animation.
HRESULT D3DXLoadMeshHierarchyFromXInMemory(LPCVOID memory, DWORD size, DWORD options,
                                           IDirect3DDevice9* device,
                                           ID3DXAllocateHierarchy* allocator,
                                           ID3DXLoadUserData* userDataLoader,
                                           D3DXFRAME** frameHierarchy,
                                           ID3DXAnimationController** animationController);

// Frees a frame with its mesh containers, its children and its siblings through `allocator`.
HRESULT D3DXFrameDestroy(D3DXFRAME* frameRoot, ID3DXAllocateHierarchy* allocator);
// The first frame of the hierarchy (depth first: a frame, its children, then its siblings)
// whose name equals `frameName`; null when there is none.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* frameRoot, LPCSTR frameName);
// A sphere around every vertex of every mesh of the hierarchy, each placed by its frames'
// local matrices.
HRESULT D3DXFrameCalculateBoundingSphere(const D3DXFRAME* frameRoot, D3DXVECTOR3* objectCenter,
                                         float* objectRadius);
