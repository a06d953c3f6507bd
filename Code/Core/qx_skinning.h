#pragma once
// An animated, skinned X-file mesh from the store: its frame hierarchy, its vertex-blended
// meshes and its animation, advanced and drawn once per frame under a world matrix.

#include "Platform/d3dx/d3dx9anim.h"

// A frame of the hierarchy with its matrix in world space.
struct SkinFrame : public D3DXFRAME {
    D3DXMATRIX CombinedTransformationMatrix;
};

// A mesh container with what drawing the blended mesh needs.
struct SkinMeshContainer : public D3DXMESHCONTAINER {
    IDirect3DTexture9** textures;
    ID3DXMesh* loaded_mesh;
    DWORD attribute_group_count;
    DWORD influence_count;
    ID3DXBuffer* bone_combinations;
    D3DXMATRIX** bone_matrix_ptrs;
    D3DXMATRIX* bone_offsets;
    DWORD first_software_group;
};

class CSkinMesh9;

// Creates and frees the frames and mesh containers for the hierarchy loader.
class CSkinHierarchyAllocator final : public ID3DXAllocateHierarchy {
public:
    explicit CSkinHierarchyAllocator(CSkinMesh9* pSkinMesh) : m_pSkinMesh(pSkinMesh) {}

    HRESULT CreateFrame(LPCSTR Name, D3DXFRAME** ppNewFrame) override;
    HRESULT CreateMeshContainer(LPCSTR Name, const D3DXMESHDATA* pMeshData,
                                const D3DXMATERIAL* pMaterials,
                                const D3DXEFFECTINSTANCE* pEffectInstances, DWORD NumMaterials,
                                const DWORD* pAdjacency, ID3DXSkinInfo* pSkinInfo,
                                D3DXMESHCONTAINER** ppNewMeshContainer) override;
    HRESULT DestroyFrame(D3DXFRAME* pFrameToFree) override;
    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* pMeshContainerBase) override;

private:
    CSkinMesh9* m_pSkinMesh;
};

// A new copy of `Name` including its terminator; null stays null.
HRESULT AllocateName(LPCSTR Name, LPSTR* pNewName);

class CSkinMesh9 {
public:
    explicit CSkinMesh9(IDirect3DDevice9* pDevice);
    ~CSkinMesh9();
    CSkinMesh9(const CSkinMesh9&) = delete;
    CSkinMesh9& operator=(const CSkinMesh9&) = delete;

    void Cleanup();
    HRESULT Load(const char* name);
    HRESULT Render(IDirect3DDevice9* pDevice, double fTimeStep, const D3DXMATRIX* pWorld);

    HRESULT GenerateSkinnedMesh(SkinMeshContainer* pMeshContainer);
    HRESULT SetupBoneMatrixPointers(D3DXFRAME* pFrame);
    HRESULT SetupBoneMatrixPointersOnMesh(D3DXMESHCONTAINER* pMeshContainerBase);

    D3DXFRAME* GetFrameRoot() const { return m_pFrameRoot; }
    ID3DXAnimationController* GetAnimController() const { return m_pAnimController; }
    const D3DXVECTOR3& GetObjectCenter() const { return m_vObjectCenter; }
    float GetObjectRadius() const { return m_fObjectRadius; }

private:
    void UpdateFrameMatrices(D3DXFRAME* pFrameBase, const D3DXMATRIX* pParentMatrix);
    void DrawFrame(D3DXFRAME* pFrame);
    void DrawMeshContainer(D3DXMESHCONTAINER* pMeshContainerBase, D3DXFRAME* pFrameBase);
    void DrawSkinnedGroup(SkinMeshContainer* pMeshContainer, const D3DXBONECOMBINATION& combination,
                          DWORD group, DWORD& lastAttribId);

    IDirect3DDevice9* m_pDevice;
    D3DXFRAME* m_pFrameRoot;
    ID3DXAnimationController* m_pAnimController;
    D3DCAPS9 m_d3dCaps;
    D3DXVECTOR3 m_vObjectCenter;
    float m_fObjectRadius;
};
