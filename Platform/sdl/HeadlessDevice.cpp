// Devices without a window: an EGL context on the surfaceless platform draws into the
// device's own back buffer.

#include <string>

#include "Platform/d3d9/Device.h"
#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/d3d9/Host.h"
#include "Platform/sdl/EglContext.h"

// Takes the dialect from the environment; a request that cannot be read is reported and gives
// D3DERR_NOTAVAILABLE.
HRESULT CreateHeadlessDevice(UINT width, UINT height, D3DFORMAT backBufferFormat,
                             IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    std::string error;
    GlDialect dialect = GlDialect::Core;
    if (!RequestedGlDialect(&dialect, &error)) {
        ReportGraphicsProblem(error);
        return D3DERR_NOTAVAILABLE;
    }
    return CreateHeadlessDevice(width, height, backBufferFormat, dialect, device);
}

// Asks for one discarded back buffer of the given size and format, windowed, with D24S8
// depth-stencil and immediate presentation.
HRESULT CreateHeadlessDevice(UINT width, UINT height, D3DFORMAT backBufferFormat,
                             GlDialect dialect, IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    std::string error;
    std::unique_ptr<GlContext> context = CreateEglContext(dialect, &error);
    // A missing context is reported through the graphics log, and *device stays null.
    if (!context) {
        ReportGraphicsProblem(error);
        return D3DERR_NOTAVAILABLE;
    }
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = backBufferFormat;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3D9* d3d = NewDirect3D9();
    Device* created = nullptr;
    const HRESULT hr = Device::Create(d3d, std::move(context), params, &created);
    // d3d is released whatever Create returns, and *device is set only on success.
    d3d->Release();
    if (FAILED(hr)) return hr;
    *device = created;
    return D3D_OK;
}
