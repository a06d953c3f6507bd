/*
 * Loads a picture from the program's resources into a managed texture, and keeps it only when the
 * file has the size the caller expects.
 */
#include "Code/Effects/EffectPicture.h"

#include "Code/Core/kvDevice.h"
#include "Platform/d3dx/d3dx9tex.h"

HRESULT LoadEffectPicture(const char* name, UINT width, UINT height, IDirect3DTexture9** texture) {
    *texture = nullptr;
    D3DXIMAGE_INFO info{};
    const HRESULT hr = D3DXCreateTextureFromResourceExA(
        g_d3d_device, nullptr, name, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, texture);
    if (FAILED(hr)) return hr;
    // info holds the source file's own size, so the check is on the file and not on any size the
    // loader rounds the texture to.
    if (info.Width != width || info.Height != height) {
        (*texture)->Release();
        *texture = nullptr;
        return D3DXERR_INVALIDDATA;
    }
    return S_OK;
}
