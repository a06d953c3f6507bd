#pragma once
// What the palette effects (fire, shadebob, shade comet) share: a byte canvas computed on the
// CPU, shown through a 256-colour table in a small X8R8G8B8 texture that one full-target
// quad stretches over the effect's render target.

#include <d3d9.h>

#include <initializer_list>
#include "Code/Core/kvSourcePlace.h"

#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9math.h"

struct CanvasVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(CanvasVertex) == 20);

constexpr DWORD kCanvasFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// A strip over an 800 x 600 screen, texture row 0 at the top; with CanvasProjection it
// covers whatever target is set.
constexpr CanvasVertex kCanvasQuad[4] = {
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {800.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    {0.0f, 600.0f, 0.0f, 0.0f, 1.0f},
    {800.0f, 600.0f, 0.0f, 1.0f, 1.0f},
};

// The orthographic projection of that 800 x 600 screen, y down.
void CanvasProjection(D3DXMATRIX* projection);

// The states every palette effect draws its canvas with: alpha from the texture, the effect's
// own rows, the identity world and view, the canvas projection and the canvas vertex format;
// the end block turns the alpha off again after the effect's own end rows.
class CanvasStates : public SharedStates {
public:
    CanvasStates(std::initializer_list<kvState> ownBegin, std::initializer_list<kvState> ownEnd,
                 kvSourcePlace at = kvSourcePlace::current());

private:
    D3DXMATRIX m_projection;
};

// Black, then three steps of 85 entries each: black to red, red to yellow, yellow to white.
void BuildFireRamp(D3DCOLOR (&palette)[256]);

// Whether the device offers dynamic textures, which are locked with discard.
bool HasDynamicTextures(const D3DCAPS9& caps);

// A one-level X8R8G8B8 texture of size x size: dynamic in the default pool when the device
// has dynamic textures, else managed.
HRESULT CreateCanvasTexture(UINT size, bool dynamic, IDirect3DTexture9** texture);

// Writes palette[canvas[r][c]] into texel (c, r) of level 0 for every row and column. A
// failed lock is returned at once and the texture keeps its old content.
HRESULT UploadCanvas(IDirect3DTexture9* texture, DWORD lockFlags, const BYTE* canvas, UINT width, UINT height,
                     const D3DCOLOR* palette);

// One frame of a palette effect: its begin-render block, a black clear of the target, the
// canvas texture stretched over it, its end-render block. A failed clear skips the drawing
// (the end-render block still runs) and is returned for the effect to report.
HRESULT DrawCanvas(IDirect3DStateBlock9* beginRender, IDirect3DStateBlock9* endRender, IDirect3DTexture9* texture,
                   const CanvasVertex (&quad)[4]);
