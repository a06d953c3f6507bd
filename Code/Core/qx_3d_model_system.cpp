/*
 * Loads an X mesh stored as a module resource of kind "X", keeps its own copy of the materials
 * with one texture per material, and draws it subset by subset. Create must succeed before Draw,
 * which uses the mesh and device without checks. Release frees everything and zeroes the count, so
 * a later Draw draws nothing and the destructor can call Release again.
 */
#include "Code/Core/qx_3d_model_system.h"

#include <new>

#include "Code/Core/kvUtility.h"
#include "Platform/d3dx/d3dx9tex.h"

C3dModel::C3dModel()
    : m_pMesh(nullptr),
      m_pMaterials(nullptr),
      m_ppTextures(nullptr),
      m_nMaterials(0),
      m_pDevice(nullptr) {
    kvTrace("Entry:", __FILE__, "C3dModel", __LINE__);
    kvTrace("Exit:", __FILE__, "C3dModel", __LINE__);
}

C3dModel::~C3dModel() {
    kvTrace("Entry:", __FILE__, "~C3DModel", __LINE__);
    Release();
    kvTrace("Exit:", __FILE__, "~C3DModel", __LINE__);
}

HRESULT C3dModel::Create(IDirect3DDevice9** ppDevice, const char* name) {
    // The device is borrowed: no reference is taken here, and Release never releases it.
    m_pDevice = ppDevice ? *ppDevice : nullptr;
    kvTrace("Entry:", __FILE__, "Create", __LINE__);

    ID3DXBuffer* pMaterialBuffer = nullptr;
    HRESULT hr = D3DXLoadMeshFromXResource(nullptr, name, "X", D3DXMESH_MANAGED, m_pDevice, nullptr,
                                           &pMaterialBuffer, nullptr, &m_nMaterials, &m_pMesh);
    if (FAILED(hr)) {
        kvLog("Error loading mesh from X. (model system).", hr);
        return hr;
    }

    // The () value-initialises both arrays, so texture slots start null and Release can free a
    // partly filled array.
    m_pMaterials = new (std::nothrow) D3DMATERIAL9[m_nMaterials]();
    m_ppTextures = new (std::nothrow) IDirect3DTexture9*[m_nMaterials]();
    if (!m_pMaterials || !m_ppTextures) {
        if (pMaterialBuffer) pMaterialBuffer->Release();
        // Release also frees the mesh loaded above and resets the count.
        Release();
        return E_OUTOFMEMORY;
    }

    const D3DXMATERIAL* pLoaded =
        pMaterialBuffer ? static_cast<const D3DXMATERIAL*>(pMaterialBuffer->GetBufferPointer())
                        : nullptr;
    for (DWORD i = 0; i < m_nMaterials; ++i) {
        m_pMaterials[i] = pLoaded[i].MatD3D;
        // The files carry no ambient colour; lit by the ambient light the model takes its diffuse
        // one.
        m_pMaterials[i].Ambient = m_pMaterials[i].Diffuse;
        m_ppTextures[i] = nullptr;
        if (pLoaded[i].pTextureFilename) {
            hr = D3DXCreateTextureFromResourceA(m_pDevice, nullptr, pLoaded[i].pTextureFilename,
                                                &m_ppTextures[i]);
            if (FAILED(hr)) {
                kvLog("Failure to load a texture from disk in 3d model code.", hr);
                pMaterialBuffer->Release();
                return hr;
            }
        }
    }

    if (pMaterialBuffer) pMaterialBuffer->Release();
    kvTrace("Exit:", __FILE__, "Create", __LINE__);
    return hr;
}

void C3dModel::Draw() {
    // Subset i is drawn with material i and its texture; a null texture unbinds stage 0.
    for (DWORD i = 0; i < m_nMaterials; ++i) {
        m_pDevice->SetMaterial(&m_pMaterials[i]);
        m_pDevice->SetTexture(0, m_ppTextures[i]);
        m_pMesh->DrawSubset(i);
    }
}

void C3dModel::Release() {
    kvTrace("Entry:", __FILE__, "Release", __LINE__);
    delete[] m_pMaterials;
    m_pMaterials = nullptr;
    if (m_ppTextures) {
        for (DWORD i = 0; i < m_nMaterials; ++i) {
            if (m_ppTextures[i]) m_ppTextures[i]->Release();
        }
        delete[] m_ppTextures;
        m_ppTextures = nullptr;
    }
    if (m_pMesh) {
        m_pMesh->Release();
        m_pMesh = nullptr;
    }
    // The count is zeroed last because the texture loop above needs it.
    m_nMaterials = 0;
    kvTrace("Exit:", __FILE__, "Release", __LINE__);
}
