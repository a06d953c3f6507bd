#pragma once
// Texture loaders of the utility library used by the mesh code.

#include "Platform/d3dx/d3dx9mesh.h"

// Decodes the store item `resource` (bitmap kind first, then raw data) into a managed texture.
HRESULT D3DXCreateTextureFromResourceA(IDirect3DDevice9* device, HMODULE module, LPCSTR resource,
                                       IDirect3DTexture9** texture);
