/*
 * Fills a Direct3D 9 capability record from the features of an OpenGL context and probes those
 * features once per process. FillDeviceCaps zeroes the whole record, then sets fixed values for
 * what the layer emulates and takes the texture and point size limits from the features.
 * ProbedGlFeatures builds its result on first call and returns the same object afterwards.
 */
#include "Platform/d3d9/Caps.h"

#include <cstring>
#include <string>

#include "Platform/d3d9/Device.h"

void FillDeviceCaps(const GlFeatures& features, D3DCAPS9* caps) {
    // Every field not set below stays zero, meaning "not supported" for caps bits and limits.
    std::memset(caps, 0, sizeof(*caps));
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps->Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANMANAGERESOURCE;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                        D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_PROJECTED;
    caps->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                              D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                              D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    // Copies the filter bits just set above, so this must stay after them.
    caps->CubeTextureFilterCaps = caps->TextureFilterCaps;
    caps->ZCmpCaps = 0xFF;
    caps->AlphaCmpCaps = 0xFF;
    caps->SrcBlendCaps = 0x1FFF;
    caps->DestBlendCaps = 0x1FFF;
    // Texture width, height and aspect ratio limits all follow the context's maximum texture size.
    caps->MaxTextureWidth = static_cast<DWORD>(features.maxTextureSize);
    caps->MaxTextureHeight = static_cast<DWORD>(features.maxTextureSize);
    caps->MaxTextureRepeat = 8192;
    caps->MaxTextureAspectRatio = static_cast<DWORD>(features.maxTextureSize);
    caps->MaxAnisotropy = 16;
    caps->MaxVertexW = 1e10f;
    caps->MaxTextureBlendStages = 2;
    caps->MaxSimultaneousTextures = 2;
    caps->MaxActiveLights = 1;
    caps->MaxVertexBlendMatrices = 4;
    caps->MaxVertexBlendMatrixIndex = 0;
    caps->MaxPointSize = features.maxPointSize;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 1;
    caps->MaxStreamStride = 255;
    caps->NumSimultaneousRTs = 1;
}

const GlFeatures& ProbedGlFeatures() {
    // A function-local static is initialised once, even with concurrent callers; if no context can
    // be reached, the default-constructed GlFeatures is kept.
    static const GlFeatures features = [] {
        GlFeatures probed;
#ifdef __EMSCRIPTEN__
        // A page has the one WebGL context of its canvas, made before the device.
        if (GlContext* current = CurrentGlContext()) probed = current->Features();
#else
        std::string error;
        // On other platforms a context is made only to read its features.
        if (auto context = CreateEglContext(&error)) {
            probed = context->Features();
        }
#endif
        return probed;
    }();
    return features;
}
