#pragma once
// Pictures the effects take from the program's own store. A picture that cannot be decoded,
// or whose file does not have the size the effect draws it at, is refused, so the effect's
// Init fails and its screen keeps its still image.

#include <d3d9.h>

// Loads the picture named `name` (the bitmap kind first, then raw data) as the short form of
// the loader does (managed pool, full mip chain) and checks the file's width and height.
// On failure *texture stays null and the loader's code, or D3DXERR_INVALIDDATA for a wrong
// size, is returned.
HRESULT LoadEffectPicture(const char* name, UINT width, UINT height, IDirect3DTexture9** texture);
