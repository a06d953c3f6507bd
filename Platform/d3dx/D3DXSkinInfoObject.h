#pragma once
// The library's own skin-information object, made from bones gathered by the X-file loader.

#include <vector>

#include "Platform/d3dx/SkinBlend.h"

namespace d3dxmesh {

HRESULT CreateSkinInfo(DWORD vertexCount, DWORD fvf, std::vector<Bone> bones,
                       ID3DXSkinInfo** skinInfo);

}  // namespace d3dxmesh
