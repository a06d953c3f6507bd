#pragma once
// Opening the display: the Direct3D object, the back-buffer format for the chosen colour
// depth, the device with its presentation parameters, and recovery after a device loss.

#include <d3d9.h>
#include <windows.h>

constexpr UINT kD3DSdkVersion = 31;

// Creates the Direct3D object. S_OK or E_FAIL.
HRESULT kvLoadDirect3D(IDirect3D9** d3d);
// The back-buffer format: the desktop's in a window, the first usable 16- or 32-bit mode in
// full screen (0 when none is usable, meaning the desktop's). Records the full-screen
// setting for the error box. E_FAIL for a depth other than 16 or 32 in full screen.
HRESULT kvGetFormat(IDirect3D9* d3d, BYTE fullscreen, BYTE depth, D3DFORMAT* format);
D3DFORMAT kvFind32BitMode(IDirect3D9* d3d);
D3DFORMAT kvFind16BitMode(IDirect3D9* d3d);
// D3DMULTISAMPLE_2_SAMPLES when two samples are available for the format, else NONE.
D3DMULTISAMPLE_TYPE kvCheckMultiSample(IDirect3D9* d3d, BYTE fullscreen, D3DFORMAT format);
// Fills the presentation parameters from the settings and creates the device.
HRESULT kvCreateDevice(IDirect3D9* d3d, BYTE fullscreen, HWND window, INT width, INT height,
                       D3DFORMAT format, D3DFORMAT depthFormat, IDirect3DDevice9** device,
                       D3DPRESENT_PARAMETERS* params, BYTE waitForRetrace, BYTE multisample);
// The presentation parameters kvCreateDevice uses (format already resolved).
D3DPRESENT_PARAMETERS kvPresentParameters(BYTE fullscreen, HWND window, INT width, INT height,
                                          D3DFORMAT format, D3DFORMAT depthFormat,
                                          D3DMULTISAMPLE_TYPE multisampleType, BYTE waitForRetrace);
// Releases the device and then the Direct3D object, clearing both slots.
void kvReleaseDirect3D(IDirect3DDevice9** device, IDirect3D9** d3d);
// Waits for a lost device (100 ms) or resets a device that can be reset.
HRESULT kvRecoverDevice(IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* params);
