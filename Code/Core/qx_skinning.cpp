/*
 * Builds and draws an animated, skinned X-file hierarchy. CSkinMesh9::Load reads the stored item
 * into memory and hands it to the D3DX hierarchy loader with a CSkinHierarchyAllocator, whose
 * callbacks create each frame and mesh container; a container with skin information is converted
 * at once into a blended mesh split into bone-combination groups. Once the whole tree exists, each
 * bone of each skinned container is linked to the combined matrix of its frame. Render then
 * advances the animation, recomputes every frame's combined matrix from the root down, and draws
 * each container, blending in hardware the groups within the device's blend-matrix limit and in
 * software the rest.
 */
#include "Code/Core/qx_skinning.h"

#include <cstring>
#include <new>

#include "Code/Core/DataBuffer.h"
#include "Code/Core/kvUtility.h"
#include "Platform/d3dx/d3dx9tex.h"

namespace {

// The value D3DX writes into an unused BoneId slot of a bone combination.
constexpr DWORD kNoBone = 0xFFFFFFFF;

// The highest blend slot of a group that holds a bone: the vertex-blend setting that draws it.
DWORD BlendIndex(const D3DXBONECOMBINATION& combination, DWORD influenceCount) {
    // Example: with influenceCount 4 and BoneId {3, 7, kNoBone, kNoBone} the result is 1, which as
    // D3DRS_VERTEXBLEND blends two matrices; a group with no bone gives 0, blending disabled.
    DWORD blend = 0;
    for (DWORD k = 0; k < influenceCount; ++k) {
        if (combination.BoneId[k] != kNoBone) blend = k;
    }
    return blend;
}

}  // namespace

HRESULT AllocateName(LPCSTR Name, LPSTR* pNewName) {
    // A null name gives a null copy and S_OK; otherwise the copy includes the terminator and is
    // freed with delete[] in DestroyFrame or DestroyMeshContainer.
    if (!Name) {
        *pNewName = nullptr;
        return S_OK;
    }
    const std::size_t length = std::strlen(Name) + 1;
    *pNewName = new (std::nothrow) char[length];
    if (!*pNewName) return E_OUTOFMEMORY;
    std::memcpy(*pNewName, Name, length);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Allocator callbacks.

HRESULT CSkinHierarchyAllocator::CreateFrame(LPCSTR Name, D3DXFRAME** ppNewFrame) {
    *ppNewFrame = nullptr;
    auto* pFrame = new (std::nothrow) SkinFrame();
    // Frames are created as SkinFrame so they carry a combined matrix; DestroyFrame deletes them
    // as SkinFrame for the same reason.
    if (!pFrame) return E_OUTOFMEMORY;
    const HRESULT hr = AllocateName(Name, &pFrame->Name);
    if (FAILED(hr)) {
        delete pFrame;
        return hr;
    }
    // Both matrices start as identity; the combined one stays so until UpdateFrameMatrices runs.
    D3DXMatrixIdentity(static_cast<D3DXMATRIX*>(&pFrame->TransformationMatrix));
    D3DXMatrixIdentity(&pFrame->CombinedTransformationMatrix);
    pFrame->pMeshContainer = nullptr;
    pFrame->pFrameSibling = nullptr;
    pFrame->pFrameFirstChild = nullptr;
    *ppNewFrame = pFrame;
    return S_OK;
}

HRESULT CSkinHierarchyAllocator::CreateMeshContainer(LPCSTR Name, const D3DXMESHDATA* pMeshData,
                                                     const D3DXMATERIAL* pMaterials,
                                                     const D3DXEFFECTINSTANCE* /*pEffectInstances*/,
                                                     DWORD NumMaterials, const DWORD* pAdjacency,
                                                     ID3DXSkinInfo* pSkinInfo,
                                                     D3DXMESHCONTAINER** ppNewMeshContainer) {
    kvTrace("Entry:", __FILE__, "CreateMeshContainer", __LINE__);
    HRESULT hr = S_OK;
    SkinMeshContainer* pMeshContainer = nullptr;
    IDirect3DDevice9* pDevice = nullptr;
    ID3DXMesh* pMesh = nullptr;
    DWORD NumFaces = 0;
    *ppNewMeshContainer = nullptr;

    // Every failure breaks out of this one-pass loop to the shared cleanup below, which releases
    // the device reference and destroys a half-built container.
    do {
        // Only plain meshes with an FVF are accepted; any other mesh fails the load with E_FAIL.
        if (pMeshData->Type != D3DXMESHTYPE_MESH || pMeshData->pMesh->GetFVF() == 0) {
            hr = E_FAIL;
            break;
        }
        pMesh = pMeshData->pMesh;

        pMeshContainer = new (std::nothrow) SkinMeshContainer();
        if (!pMeshContainer) {
            hr = E_OUTOFMEMORY;
            break;
        }
        hr = AllocateName(Name, &pMeshContainer->Name);
        if (FAILED(hr)) break;
        pMesh->GetDevice(&pDevice);
        NumFaces = pMesh->GetNumFaces();

        // Lighting needs normals: a mesh without them is drawn from a copy with computed ones.
        pMeshContainer->MeshData.Type = D3DXMESHTYPE_MESH;
        if (pMesh->GetFVF() & D3DFVF_NORMAL) {
            // The mesh is shared with the loader, so the container takes its own reference, which
            // DestroyMeshContainer releases.
            pMeshContainer->MeshData.pMesh = pMesh;
            pMesh->AddRef();
        } else {
            hr = pMesh->CloneMeshFVF(pMesh->GetOptions(), pMesh->GetFVF() | D3DFVF_NORMAL, pDevice,
                                     &pMeshContainer->MeshData.pMesh);
            if (FAILED(hr)) break;
            pMesh = pMeshContainer->MeshData.pMesh;
            D3DXComputeNormals(pMesh, nullptr);
        }

        // At least one slot, so a mesh without materials still has room for the default material
        // below.
        pMeshContainer->NumMaterials = NumMaterials > 1 ? NumMaterials : 1;
        pMeshContainer->pMaterials = new (std::nothrow) D3DXMATERIAL[pMeshContainer->NumMaterials];
        pMeshContainer->textures =
            new (std::nothrow) IDirect3DTexture9*[pMeshContainer->NumMaterials]();
        // Three neighbours per face: 100 faces give 300 entries, left at zero when the loader
        // passes no adjacency.
        pMeshContainer->pAdjacency = new (std::nothrow) DWORD[std::size_t{NumFaces} * 3]();
        if (!pMeshContainer->pMaterials || !pMeshContainer->textures ||
            !pMeshContainer->pAdjacency) {
            hr = E_OUTOFMEMORY;
            break;
        }
        if (pAdjacency)
            std::memcpy(pMeshContainer->pAdjacency, pAdjacency, sizeof(DWORD) * NumFaces * 3);

        if (NumMaterials > 0) {
            std::memcpy(pMeshContainer->pMaterials, pMaterials,
                        sizeof(D3DXMATERIAL) * NumMaterials);
            for (DWORD i = 0; i < NumMaterials; ++i) {
                if (pMeshContainer->pMaterials[i].pTextureFilename) {
                    // A texture that cannot be loaded leaves the material untextured.
                    if (FAILED(D3DXCreateTextureFromResourceA(
                            pDevice, nullptr, pMeshContainer->pMaterials[i].pTextureFilename,
                            &pMeshContainer->textures[i]))) {
                        pMeshContainer->textures[i] = nullptr;
                    }
                    // The name points into the loader's material data, which the container does
                    // not own, so it is cleared once the texture has been tried.
                    pMeshContainer->pMaterials[i].pTextureFilename = nullptr;
                }
            }
        } else {
            // No materials: one mid-grey one.
            std::memset(&pMeshContainer->pMaterials[0], 0, sizeof(D3DXMATERIAL));
            pMeshContainer->pMaterials[0].MatD3D.Diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
            pMeshContainer->pMaterials[0].MatD3D.Specular =
                pMeshContainer->pMaterials[0].MatD3D.Diffuse;
        }

        if (pSkinInfo) {
            pMeshContainer->pSkinInfo = pSkinInfo;
            pSkinInfo->AddRef();
            // loaded_mesh keeps the unblended mesh as the source for ConvertToBlendedMesh, because
            // GenerateSkinnedMesh releases MeshData.pMesh and replaces it with the blended one.
            pMeshContainer->loaded_mesh = pMesh;
            pMesh->AddRef();

            const DWORD NumBones = pSkinInfo->GetNumBones();
            pMeshContainer->bone_offsets = new (std::nothrow) D3DXMATRIX[NumBones];
            if (!pMeshContainer->bone_offsets) {
                hr = E_OUTOFMEMORY;
                break;
            }
            for (DWORD i = 0; i < NumBones; ++i)
                pMeshContainer->bone_offsets[i] = *pSkinInfo->GetBoneOffsetMatrix(i);

            // This runs during the hierarchy load, so it relies on the device caps that Load reads
            // before loading.
            hr = m_pSkinMesh->GenerateSkinnedMesh(pMeshContainer);
            if (FAILED(hr)) break;
        }

        *ppNewMeshContainer = pMeshContainer;
        // Ownership has passed to the loader; the cleanup below must not destroy it.
        pMeshContainer = nullptr;
    } while (false);

    if (pDevice) pDevice->Release();
    if (pMeshContainer) DestroyMeshContainer(pMeshContainer);
    kvTrace("Exit:", __FILE__, "CreateMeshContainer", __LINE__);
    return hr;
}

HRESULT CSkinHierarchyAllocator::DestroyFrame(D3DXFRAME* pFrameToFree) {
    delete[] pFrameToFree->Name;
    delete static_cast<SkinFrame*>(pFrameToFree);
    return S_OK;
}

HRESULT CSkinHierarchyAllocator::DestroyMeshContainer(D3DXMESHCONTAINER* pMeshContainerBase) {
    // Also the cleanup of a half-built container from CreateMeshContainer, so it relies on a fresh
    // container holding null in every member that is set later.
    auto* pMeshContainer = static_cast<SkinMeshContainer*>(pMeshContainerBase);
    delete[] pMeshContainer->Name;
    pMeshContainer->Name = nullptr;
    delete[] pMeshContainer->pAdjacency;
    pMeshContainer->pAdjacency = nullptr;
    delete[] pMeshContainer->pMaterials;
    pMeshContainer->pMaterials = nullptr;
    delete[] pMeshContainer->bone_offsets;
    pMeshContainer->bone_offsets = nullptr;
    if (pMeshContainer->textures) {
        // The texture loop uses NumMaterials, so that count must still be set when the container
        // is destroyed.
        for (DWORD i = 0; i < pMeshContainer->NumMaterials; ++i) {
            if (pMeshContainer->textures[i]) pMeshContainer->textures[i]->Release();
        }
        delete[] pMeshContainer->textures;
        pMeshContainer->textures = nullptr;
    }
    delete[] pMeshContainer->bone_matrix_ptrs;
    pMeshContainer->bone_matrix_ptrs = nullptr;
    if (pMeshContainer->bone_combinations) {
        pMeshContainer->bone_combinations->Release();
        pMeshContainer->bone_combinations = nullptr;
    }
    if (pMeshContainer->MeshData.pMesh) {
        pMeshContainer->MeshData.pMesh->Release();
        pMeshContainer->MeshData.pMesh = nullptr;
    }
    if (pMeshContainer->pSkinInfo) {
        pMeshContainer->pSkinInfo->Release();
        pMeshContainer->pSkinInfo = nullptr;
    }
    if (pMeshContainer->loaded_mesh) {
        pMeshContainer->loaded_mesh->Release();
        pMeshContainer->loaded_mesh = nullptr;
    }
    delete pMeshContainer;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// The skinned mesh.

CSkinMesh9::CSkinMesh9(IDirect3DDevice9* pDevice)
    : m_pDevice(pDevice),
      m_pFrameRoot(nullptr),
      m_pAnimController(nullptr),
      m_d3dCaps(),
      m_vObjectCenter(0, 0, 0),
      m_fObjectRadius(0) {
    kvTrace("Entry:", __FILE__, "CSkinMesh9", __LINE__);
    kvTrace("Exit:", __FILE__, "CSkinMesh9", __LINE__);
}

CSkinMesh9::~CSkinMesh9() {
    kvTrace("Entry:", __FILE__, "~CSkinMesh9", __LINE__);
    Cleanup();
    kvTrace("Exit:", __FILE__, "~CSkinMesh9", __LINE__);
}

void CSkinMesh9::Cleanup() {
    kvTrace("Entry:", __FILE__, "Cleanup", __LINE__);
    if (m_pFrameRoot) {
        // D3DXFrameDestroy walks the tree and calls this allocator's DestroyFrame and
        // DestroyMeshContainer for each frame and container.
        CSkinHierarchyAllocator allocator(this);
        D3DXFrameDestroy(m_pFrameRoot, &allocator);
        m_pFrameRoot = nullptr;
    }
    if (m_pAnimController) {
        m_pAnimController->Release();
        m_pAnimController = nullptr;
    }
    kvTrace("Exit:", __FILE__, "Cleanup", __LINE__);
}

HRESULT CSkinMesh9::Load(const char* name) {
    kvTrace("Entry:", __FILE__, "Load", __LINE__);
    // The caps must be read before the hierarchy load, since GenerateSkinnedMesh, called from
    // CreateMeshContainer during it, compares against MaxVertexBlendMatrices.
    m_pDevice->GetDeviceCaps(&m_d3dCaps);

    CDataBuffer block;
    block.Load(nullptr, name, "X");
    CSkinHierarchyAllocator allocator(this);
    HRESULT hr = D3DXLoadMeshHierarchyFromXInMemory(block.GetData(), block.GetSize(),
                                                    D3DXMESH_MANAGED, m_pDevice, &allocator,
                                                    nullptr, &m_pFrameRoot, &m_pAnimController);
    // The buffer is freed whether or not the load succeeded.
    block.Clear();
    if (FAILED(hr)) {
        kvLog("Failed to load skin mesh from resource!", hr);
        return hr;
    }
    // Bones are linked only now because a bone may name a frame created after the container that
    // uses it.
    hr = SetupBoneMatrixPointers(m_pFrameRoot);
    if (FAILED(hr)) return hr;
    hr = D3DXFrameCalculateBoundingSphere(m_pFrameRoot, &m_vObjectCenter, &m_fObjectRadius);
    if (FAILED(hr)) return hr;
    kvTrace("Exit:", __FILE__, "Load", __LINE__);
    return S_OK;
}

HRESULT CSkinMesh9::GenerateSkinnedMesh(SkinMeshContainer* pMeshContainer) {
    kvTrace("Entry:", __FILE__, "GenerateSkinnedMesh", __LINE__);
    if (!pMeshContainer->pSkinInfo) return S_OK;

    // Earlier results are released first so the conversion can be repeated on the same container.
    if (pMeshContainer->MeshData.pMesh) {
        pMeshContainer->MeshData.pMesh->Release();
        pMeshContainer->MeshData.pMesh = nullptr;
    }
    if (pMeshContainer->bone_combinations) {
        pMeshContainer->bone_combinations->Release();
        pMeshContainer->bone_combinations = nullptr;
    }
    HRESULT hr = pMeshContainer->pSkinInfo->ConvertToBlendedMesh(
        pMeshContainer->loaded_mesh, D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE,
        pMeshContainer->pAdjacency, nullptr, nullptr, nullptr, &pMeshContainer->influence_count,
        &pMeshContainer->attribute_group_count, &pMeshContainer->bone_combinations,
        &pMeshContainer->MeshData.pMesh);
    if (FAILED(hr)) return hr;

    // Groups that need more blend matrices than the device has are drawn by the software pass.
    const auto* combinations = static_cast<const D3DXBONECOMBINATION*>(
        pMeshContainer->bone_combinations->GetBufferPointer());
    DWORD group = 0;
    // Groups are scanned in order and the scan stops at the first one using more bones than
    // MaxVertexBlendMatrices. Example: with a limit of 4 and groups using 2, 3, 5 and 2 bones,
    // first_software_group is 2; DrawMeshContainer still picks each group's pass by its own need,
    // so group 3 is drawn by the hardware pass.
    for (; group < pMeshContainer->attribute_group_count; ++group) {
        DWORD bones = 0;
        for (DWORD k = 0; k < pMeshContainer->influence_count; ++k) {
            if (combinations[group].BoneId[k] != kNoBone) ++bones;
        }
        if (bones > m_d3dCaps.MaxVertexBlendMatrices) break;
    }
    pMeshContainer->first_software_group = group;
    kvTrace("Exit:", __FILE__, "GenerateSkinnedMesh", __LINE__);
    return S_OK;
}

HRESULT CSkinMesh9::SetupBoneMatrixPointers(D3DXFRAME* pFrame) {
    HRESULT hr;
    // Siblings are visited before children; the first failure stops the walk and Load returns it.
    if (pFrame->pMeshContainer) {
        hr = SetupBoneMatrixPointersOnMesh(pFrame->pMeshContainer);
        if (FAILED(hr)) return hr;
    }
    if (pFrame->pFrameSibling) {
        hr = SetupBoneMatrixPointers(pFrame->pFrameSibling);
        if (FAILED(hr)) return hr;
    }
    if (pFrame->pFrameFirstChild) {
        hr = SetupBoneMatrixPointers(pFrame->pFrameFirstChild);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CSkinMesh9::SetupBoneMatrixPointersOnMesh(D3DXMESHCONTAINER* pMeshContainerBase) {
    auto* pMeshContainer = static_cast<SkinMeshContainer*>(pMeshContainerBase);
    if (!pMeshContainer->pSkinInfo) return S_OK;
    const DWORD NumBones = pMeshContainer->pSkinInfo->GetNumBones();
    delete[] pMeshContainer->bone_matrix_ptrs;
    pMeshContainer->bone_matrix_ptrs = new (std::nothrow) D3DXMATRIX*[NumBones];
    if (!pMeshContainer->bone_matrix_ptrs) return E_OUTOFMEMORY;
    for (DWORD i = 0; i < NumBones; ++i) {
        // Bone i is matched to a frame by name across the whole tree; a name with no frame fails
        // with E_FAIL.
        auto* pFrame = static_cast<SkinFrame*>(
            D3DXFrameFind(m_pFrameRoot, pMeshContainer->pSkinInfo->GetBoneName(i)));
        if (!pFrame) return E_FAIL;
        // A pointer, not a copy, so the combined matrix UpdateFrameMatrices writes on each render
        // is what DrawSkinnedGroup reads.
        pMeshContainer->bone_matrix_ptrs[i] = &pFrame->CombinedTransformationMatrix;
    }
    return S_OK;
}

// The device argument is not used; drawing goes to the device given to the constructor.
HRESULT CSkinMesh9::Render(IDirect3DDevice9* /*pDevice*/, double fTimeStep,
                           const D3DXMATRIX* pWorld) {
    // Advancing the animation controller first updates the frames' own transforms, which the
    // combined matrices below are built from.
    if (m_pAnimController) m_pAnimController->AdvanceTime(fTimeStep, nullptr);
    if (m_pFrameRoot) {
        UpdateFrameMatrices(m_pFrameRoot, pWorld);
        DrawFrame(m_pFrameRoot);
    }
    return S_OK;
}

void CSkinMesh9::UpdateFrameMatrices(D3DXFRAME* pFrameBase, const D3DXMATRIX* pParentMatrix) {
    for (; pFrameBase; pFrameBase = pFrameBase->pFrameSibling) {
        auto* pFrame = static_cast<SkinFrame*>(pFrameBase);
        if (pParentMatrix) {
            // Own transform first, then the parent's, in the row-vector order D3DX uses; siblings
            // share the parent matrix and children get this frame's result, while a null parent
            // leaves the own transform as it is.
            D3DXMatrixMultiply(&pFrame->CombinedTransformationMatrix, &pFrame->TransformationMatrix,
                               pParentMatrix);
        } else {
            pFrame->CombinedTransformationMatrix = pFrame->TransformationMatrix;
        }
        UpdateFrameMatrices(pFrame->pFrameFirstChild, &pFrame->CombinedTransformationMatrix);
    }
}

void CSkinMesh9::DrawFrame(D3DXFRAME* pFrame) {
    for (; pFrame; pFrame = pFrame->pFrameSibling) {
        // Every container chained on the frame is drawn, then the children, with the same sibling
        // loop as UpdateFrameMatrices.
        for (D3DXMESHCONTAINER* pMeshContainer = pFrame->pMeshContainer; pMeshContainer;
             pMeshContainer = pMeshContainer->pNextMeshContainer) {
            DrawMeshContainer(pMeshContainer, pFrame);
        }
        DrawFrame(pFrame->pFrameFirstChild);
    }
}

void CSkinMesh9::DrawSkinnedGroup(SkinMeshContainer* pMeshContainer,
                                  const D3DXBONECOMBINATION& combination, DWORD group,
                                  DWORD& lastAttribId) {
    for (DWORD k = 0; k < pMeshContainer->influence_count; ++k) {
        const DWORD bone = combination.BoneId[k];
        if (bone == kNoBone) continue;
        D3DXMATRIX matrix;
        // The bone offset takes a vertex from mesh space into the bone's space, and the frame's
        // combined matrix places it in the current pose.
        D3DXMatrixMultiply(&matrix, &pMeshContainer->bone_offsets[bone],
                           pMeshContainer->bone_matrix_ptrs[bone]);
        // World matrix slot k pairs with blend-weight slot k of the group's vertices; slot 0 is
        // the same state as D3DTS_WORLD.
        m_pDevice->SetTransform(D3DTS_WORLDMATRIX(k), &matrix);
    }
    m_pDevice->SetRenderState(D3DRS_VERTEXBLEND,
                              BlendIndex(combination, pMeshContainer->influence_count));
    // Material and texture change only when the attribute differs from the last group drawn in
    // this pass and indexes an existing material.
    if (combination.AttribId != lastAttribId &&
        combination.AttribId < pMeshContainer->NumMaterials) {
        m_pDevice->SetMaterial(&pMeshContainer->pMaterials[combination.AttribId].MatD3D);
        m_pDevice->SetTexture(0, pMeshContainer->textures[combination.AttribId]);
        lastAttribId = combination.AttribId;
    }
    // The blended mesh has one subset per bone combination, so the group index is the subset.
    pMeshContainer->MeshData.pMesh->DrawSubset(group);
}

void CSkinMesh9::DrawMeshContainer(D3DXMESHCONTAINER* pMeshContainerBase, D3DXFRAME* pFrameBase) {
    auto* pMeshContainer = static_cast<SkinMeshContainer*>(pMeshContainerBase);
    auto* pFrame = static_cast<SkinFrame*>(pFrameBase);

    if (!pMeshContainer->pSkinInfo) {
        // Unskinned containers draw with the frame's combined matrix as the world transform, one
        // subset per material.
        m_pDevice->SetTransform(D3DTS_WORLD, &pFrame->CombinedTransformationMatrix);
        for (DWORD i = 0; i < pMeshContainer->NumMaterials; ++i) {
            m_pDevice->SetMaterial(&pMeshContainer->pMaterials[i].MatD3D);
            m_pDevice->SetTexture(0, pMeshContainer->textures[i]);
            pMeshContainer->MeshData.pMesh->DrawSubset(i);
        }
        return;
    }

    // Bone pointers are set up for the first container of a frame only; a later skinned
    // container has no bone matrices to draw with and is left out.
    if (!pMeshContainer->bone_matrix_ptrs) return;

    const auto* combinations = static_cast<const D3DXBONECOMBINATION*>(
        pMeshContainer->bone_combinations->GetBufferPointer());
    const DWORD maxMatrices = m_d3dCaps.MaxVertexBlendMatrices;
    // kNoBone matches no attribute, so the first group of each pass always sets its material.
    DWORD lastAttribId = kNoBone;
    for (DWORD g = 0; g < pMeshContainer->attribute_group_count; ++g) {
        // A group blending up to slot n needs n + 1 matrices; the hardware pass takes the groups
        // that fit, wherever they lie.
        if (maxMatrices >= BlendIndex(combinations[g], pMeshContainer->influence_count) + 1) {
            DrawSkinnedGroup(pMeshContainer, combinations[g], g, lastAttribId);
        }
    }
    if (pMeshContainer->first_software_group < pMeshContainer->attribute_group_count) {
        lastAttribId = kNoBone;
        // The groups from first_software_group on that do not fit are drawn with software vertex
        // processing, switched back off afterwards.
        m_pDevice->SetSoftwareVertexProcessing(TRUE);
        for (DWORD g = pMeshContainer->first_software_group;
             g < pMeshContainer->attribute_group_count; ++g) {
            if (maxMatrices < BlendIndex(combinations[g], pMeshContainer->influence_count) + 1) {
                DrawSkinnedGroup(pMeshContainer, combinations[g], g, lastAttribId);
            }
        }
        m_pDevice->SetSoftwareVertexProcessing(FALSE);
    }
    // Blending is turned off so later draws are not blended; the world matrices set for the groups
    // stay in place, slot 0 being D3DTS_WORLD itself.
    m_pDevice->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
}
