#include "Platform/d3d9/HeadlessDevice.h"

// Placeholders until the OpenGL device lands: no Direct3D object or device can be created yet.
IDirect3D9* Direct3DCreate9(UINT /*sdkVersion*/) { return nullptr; }
HRESULT CreateHeadlessDevice(UINT, UINT, D3DFORMAT, IDirect3DDevice9** device) {
    if (device) *device = nullptr;
    return E_NOTIMPL;
}
HRESULT ReadBackBuffer(IDirect3DDevice9*, ArgbImage*) { return E_NOTIMPL; }
HRESULT ReadSurface(IDirect3DSurface9*, ArgbImage*) { return E_NOTIMPL; }
HRESULT WritePng(const ArgbImage&, const std::string&) { return E_NOTIMPL; }
HRESULT SetDeviceLossState(IDirect3DDevice9*, DeviceLossState) { return E_NOTIMPL; }
