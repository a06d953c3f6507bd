#pragma once
// A static X-file mesh from the store with its materials and textures, drawn subset by
// subset with whatever transforms and states the caller has set.

#include "Platform/d3dx/d3dx9mesh.h"

class C3dModel {
public:
    C3dModel();
    ~C3dModel();
    C3dModel(const C3dModel&) = delete;
    C3dModel& operator=(const C3dModel&) = delete;

    // Loads the store item `name` of kind "X" on *ppDevice, with every material's texture.
    HRESULT Create(IDirect3DDevice9** ppDevice, const char* name);
    void Draw();
    void Release();

    DWORD GetMaterialCount() const { return m_nMaterials; }
    const D3DMATERIAL9* GetMaterials() const { return m_pMaterials; }
    IDirect3DTexture9* GetTexture(DWORD i) const {
        return m_ppTextures ? m_ppTextures[i] : nullptr;
    }
    ID3DXMesh* GetMesh() const { return m_pMesh; }

private:
    ID3DXMesh* m_pMesh;
    D3DMATERIAL9* m_pMaterials;
    IDirect3DTexture9** m_ppTextures;
    DWORD m_nMaterials;
    IDirect3DDevice9* m_pDevice;
};
