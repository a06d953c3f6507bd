/*
 * Implements the shared palette-canvas helpers in the order a frame uses them. CanvasStates
 * assembles the begin and end state lists around an effect's own rows, and BuildFireRamp fills a
 * palette. CreateCanvasTexture and UploadCanvas make the texture and fill it through that palette.
 * DrawCanvas then shows it between the effect's state blocks.
 */
#include "Code/Effects/PaletteCanvas.h"

#include <cstddef>

#include "Code/Core/kvDevice.h"

void CanvasProjection(D3DXMATRIX* projection) {
    // Left 0, right 800, bottom 600 and top 0 make y grow downward: (0, 0) maps to the top-left
    // corner of clip space and (800, 600) to the bottom-right, with depth running 0..100.
    D3DXMatrixOrthoOffCenterLH(projection, 0.0f, 800.0f, 600.0f, 0.0f, 0.0f, 100.0f);
}

CanvasStates::CanvasStates(std::initializer_list<kvState> ownBegin, std::initializer_list<kvState> ownEnd,
                           kvSourcePlace at) {
    // The projection is filled before the list is built, since the projection row is given this
    // member's address.
    CanvasProjection(&m_projection);
    using S = kvState;
    m_begin = {S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1, at)};
    m_begin.insert(m_begin.end(), ownBegin);
    m_begin.insert(m_begin.end(), {S::Transform(D3DTS_WORLD, IdentityMatrix(), at),
                                   S::Transform(D3DTS_VIEW, IdentityMatrix(), at),
                                   S::Transform(D3DTS_PROJECTION, &m_projection, at), S::Fvf(kCanvasFvf, at)});
    m_end = {S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE, at)};
    m_end.insert(m_end.end(), ownEnd);
}

void BuildFireRamp(D3DCOLOR (&palette)[256]) {
    palette[0] = 0x00000000;
    for (DWORD i = 1; i < 256; ++i) {
        DWORD red = 255, green = 255, blue = 0;
        if (i <= 85) {
            red = 3 * i;
            green = 0;
        } else if (i <= 170) {
            green = 3 * (i - 85);
        } else {
            blue = 3 * (i - 170);
        }
        // Each rising channel peaks at 3 * 85 = 255: entry 85 is 0xFFFF0000, entry 170 is
        // 0xFFFFFF00 and entry 255 is 0xFFFFFFFF.
        palette[i] = 0xFF000000 | red << 16 | green << 8 | blue;
    }
}

bool HasDynamicTextures(const D3DCAPS9& caps) { return (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0; }

HRESULT CreateCanvasTexture(UINT size, bool dynamic, IDirect3DTexture9** texture) {
    if (dynamic)
        return g_d3d_device->CreateTexture(size, size, 1, D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, texture,
                                           nullptr);
    return g_d3d_device->CreateTexture(size, size, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, texture, nullptr);
}

HRESULT UploadCanvas(IDirect3DTexture9* texture, DWORD lockFlags, const BYTE* canvas, UINT width, UINT height,
                     const D3DCOLOR* palette) {
    D3DLOCKED_RECT locked{};
    const HRESULT hr = texture->LockRect(0, &locked, nullptr, lockFlags);
    if (FAILED(hr)) return hr;
    auto* bytes = static_cast<BYTE*>(locked.pBits);
    for (UINT r = 0; r < height; ++r) {
        // Texture rows are addressed through the lock's pitch, which may exceed width * 4, while
        // canvas rows are packed at width bytes each.
        auto* texels = reinterpret_cast<D3DCOLOR*>(bytes + static_cast<std::size_t>(r) * locked.Pitch);
        const BYTE* row = canvas + static_cast<std::size_t>(r) * width;
        for (UINT c = 0; c < width; ++c) texels[c] = palette[row[c]];
    }
    return texture->UnlockRect(0);
}

HRESULT DrawCanvas(IDirect3DStateBlock9* beginRender, IDirect3DStateBlock9* endRender, IDirect3DTexture9* texture,
                   const CanvasVertex (&quad)[4]) {
    IDirect3DDevice9* device = g_d3d_device;
    beginRender->Apply();
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    if (SUCCEEDED(hr)) {
        device->SetTexture(0, texture);
        // Draws the two triangles straight from the caller's four vertices at a 20-byte stride,
        // using the vertex format the begin block set.
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(CanvasVertex));
    }
    endRender->Apply();
    return hr;
}
