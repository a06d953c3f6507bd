/*
 * Sets up the display in order: create the Direct3D object, pick a back-buffer format, then fill
 * presentation parameters and create the device; later release both or recover a lost device. A
 * full-screen format comes from probing a short candidate list. A probe that finds nothing yields
 * 0, which kvCreateDevice turns back into the desktop's format. The parameters kvCreateDevice
 * fills in are the ones kvRecoverDevice needs for a reset.
 */
#include "Code/Core/kvDisplay.h"

#include <windows.h>

#include "Code/Core/kvUtility.h"

HRESULT kvLoadDirect3D(IDirect3D9** d3d) {
    // The graphics layer is linked into the program, so there is no library to load: asking it
    // for the object is the whole step, and a null object is the failure.
    IDirect3D9* object = Direct3DCreate9(kD3DSdkVersion);
    if (!object) return E_FAIL;
    *d3d = object;
    return S_OK;
}

namespace {

// Tries each candidate in order as both display and back-buffer format for full screen on the
// hardware device, and the first one accepted wins. When none is accepted, it logs the message and
// returns 0.
D3DFORMAT FindMode(IDirect3D9* d3d, const D3DFORMAT* candidates, int count, const char* failure) {
    for (int i = 0; i < count; ++i) {
        if (SUCCEEDED(d3d->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, candidates[i],
                                           candidates[i], FALSE))) {
            return candidates[i];
        }
    }
    kvLog(failure, 0);
    return static_cast<D3DFORMAT>(0);
}

}  // namespace

D3DFORMAT kvFind32BitMode(IDirect3D9* d3d) {
    static const D3DFORMAT kCandidates[] = {D3DFMT_X8R8G8B8};
    return FindMode(d3d, kCandidates, 1, "kvFind32BitMode failed to find a usable mode");
}

D3DFORMAT kvFind16BitMode(IDirect3D9* d3d) {
    static const D3DFORMAT kCandidates[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
    return FindMode(d3d, kCandidates, 2, "kvFind16BitMode failed to find a usable mode");
}

HRESULT kvGetFormat(IDirect3D9* d3d, BYTE fullscreen, BYTE depth, D3DFORMAT* format) {
    g_fullscreen = fullscreen;
    D3DDISPLAYMODE desktop{};
    d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop);
    kvTrace("Entry:", __FILE__, "kvGetFormat", __LINE__);

    HRESULT hr = S_OK;
    if (!fullscreen) {
        *format = desktop.Format;
    } else if (depth == 16) {
        *format = kvFind16BitMode(d3d);
    } else if (depth == 32) {
        *format = kvFind32BitMode(d3d);
    } else {
        // Only an unknown depth in full screen fails; in a window the depth is never looked at.
        kvLog("kvGetFormat: called with invalid depth", 0);
        *format = static_cast<D3DFORMAT>(0);
        hr = E_FAIL;
    }
    kvTrace("Exit:", __FILE__, "kvGetFormat", __LINE__);
    return hr;
}

D3DMULTISAMPLE_TYPE kvCheckMultiSample(IDirect3D9* d3d, BYTE fullscreen, D3DFORMAT format) {
    // The fourth argument is the windowed flag, so it is the opposite of full screen; no quality
    // level is asked for.
    const HRESULT hr = d3d->CheckDeviceMultiSampleType(
        D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, format, !fullscreen, D3DMULTISAMPLE_2_SAMPLES, nullptr);
    return SUCCEEDED(hr) ? D3DMULTISAMPLE_2_SAMPLES : D3DMULTISAMPLE_NONE;
}

D3DPRESENT_PARAMETERS kvPresentParameters(BYTE fullscreen, HWND window, INT width, INT height,
                                          D3DFORMAT format, D3DFORMAT depthFormat,
                                          D3DMULTISAMPLE_TYPE multisampleType,
                                          BYTE waitForRetrace) {
    D3DPRESENT_PARAMETERS params{};
    // In a window, 0 x 0 takes the window's client size.
    params.BackBufferWidth = fullscreen ? static_cast<UINT>(width) : 0;
    params.BackBufferHeight = fullscreen ? static_cast<UINT>(height) : 0;
    params.BackBufferFormat = format;
    params.BackBufferCount = 1;
    params.MultiSampleType = multisampleType;
    params.MultiSampleQuality = 0;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = window;
    params.Windowed = fullscreen ? FALSE : TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = depthFormat;
    params.Flags = 0;
    params.FullScreen_RefreshRateInHz = 0;
    params.PresentationInterval =
        waitForRetrace ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

HRESULT kvCreateDevice(IDirect3D9* d3d, BYTE fullscreen, HWND window, INT width, INT height,
                       D3DFORMAT format, D3DFORMAT depthFormat, IDirect3DDevice9** device,
                       D3DPRESENT_PARAMETERS* params, BYTE waitForRetrace, BYTE multisample) {
    // A format of 0, as returned by a failed mode search, falls back to the desktop's format.
    if (format == 0) {
        D3DDISPLAYMODE desktop{};
        d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop);
        format = desktop.Format;
    }
    const D3DMULTISAMPLE_TYPE samples =
        multisample ? kvCheckMultiSample(d3d, fullscreen, format) : D3DMULTISAMPLE_NONE;
    *params = kvPresentParameters(fullscreen, window, width, height, format, depthFormat, samples,
                                  waitForRetrace);
    // The parameters are stored in the caller's slot before creation, so kvRecoverDevice can later
    // reset with the same ones.
    const HRESULT hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, params, device);
    // Which OpenGL draws the show (desktop core or ES), for the log.
    D3DADAPTER_IDENTIFIER9 adapter{};
    // The adapter is queried only after a successful creation, and its result does not change the
    // returned code.
    if (SUCCEEDED(hr) && SUCCEEDED(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &adapter)))
        kvLogText("kvCreateDevice: drawing with ", adapter.Driver, " (", adapter.Description, ")");
    return hr;
}

// The device is released before the Direct3D object that made it; null slots are skipped, so a
// second call does nothing.
void kvReleaseDirect3D(IDirect3DDevice9** device, IDirect3D9** d3d) {
    if (*device) {
        (*device)->Release();
        *device = nullptr;
    }
    if (*d3d) {
        (*d3d)->Release();
        *d3d = nullptr;
    }
}

HRESULT kvRecoverDevice(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* params) {
    const HRESULT hr = device->TestCooperativeLevel();
    // A lost device cannot be reset yet, so this waits and returns the lost code for the caller to
    // try again later.
    if (hr == D3DERR_DEVICELOST) {
        Sleep(100);
        return hr;
    }
    if (hr == D3DERR_DEVICENOTRESET) return device->Reset(params);
    // Any other code, including S_OK for a working device, is passed back unchanged.
    return hr;
}
