/*
 * Turns a flexible vertex format code into byte offsets by walking the fields in their fixed order
 * (position with blend weights, normal, point size, diffuse, specular, then texture coordinates),
 * adding each present field's size to a running offset that ends up as the stride.
 */
#include "Platform/d3d9/VertexLayout.h"

namespace {

UINT TexCoordComponents(DWORD fvf, UINT set) {
    // Each set has two bits starting at bit 16: 0 means two floats, 1 three, 2 four and 3 one.
    switch ((fvf >> (16 + set * 2)) & 3u) {
        case 1:
            return 3;
        case 2:
            return 4;
        case 3:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

bool DecodeFvf(DWORD fvf, VertexLayout* layout) {
    VertexLayout result;
    result.fvf = fvf;
    UINT offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZ:
            offset = 12;
            break;
        case D3DFVF_XYZRHW:
            result.transformed = true;
            result.positionComponents = 4;
            offset = 16;
            break;
        case D3DFVF_XYZW:
            result.positionComponents = 4;
            offset = 16;
            break;
        case D3DFVF_XYZB1:
        case D3DFVF_XYZB2:
        case D3DFVF_XYZB3:
        case D3DFVF_XYZB4:
        case D3DFVF_XYZB5: {
            // The XYZB1 to XYZB5 codes step by 2, giving 1 to 5 betas; XYZB3 gives (0xA - 0x6) / 2
            // + 1 = 3.
            const UINT betas = ((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZB1) / 2 + 1;
            // Packed matrix indices in the last beta are not blended here: those weights only.
            const UINT weights =
                (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) ? betas - 1 : betas;
            // At most four weights are kept, even with five betas.
            result.blendWeights = weights > 4 ? 4 : weights;
            result.blendWeightsOffset = 12;
            // All betas are still skipped: XYZB3 puts the next field at 12 + 3 * 4 = 24.
            offset = 12 + betas * 4;
            break;
        }
        default:
            return false;
    }
    if (fvf & D3DFVF_NORMAL) {
        result.normalOffset = static_cast<int>(offset);
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        result.pointSizeOffset = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        result.diffuseOffset = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        result.specularOffset = static_cast<int>(offset);
        offset += 4;
    }
    result.texCoordSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field holds up to 15; more than 8 sets is refused.
    if (result.texCoordSets > 8) return false;
    for (UINT set = 0; set < result.texCoordSets; ++set) {
        result.texCoordComponents[set] = TexCoordComponents(fvf, set);
        result.texCoordOffset[set] = offset;
        // XYZ | NORMAL | DIFFUSE with one two-float set puts the coordinates at 28 and makes the
        // stride 36.
        offset += result.texCoordComponents[set] * 4;
    }
    result.stride = offset;
    *layout = result;
    return true;
}

UINT FvfStride(DWORD fvf) {
    VertexLayout layout;
    return DecodeFvf(fvf, &layout) ? layout.stride : 0;
}
