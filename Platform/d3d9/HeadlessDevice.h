#pragma once
// A device without a window (EGL, surfaceless), for the tests and the capture tool, and the
// read-back of what a device drew.

#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/d3d9/GlDialect.h"

// Pixels read back from a surface: 32-bit A8R8G8B8 values, rows top-down (row 0 is the top of
// the image as it appears on screen or as the texture's first texel row).
struct ArgbImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(UINT x, UINT y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

// Creates a device that draws into an offscreen back buffer of the given size and format
// (D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8 or D3DFMT_R5G6B5), with a D16-or-better depth buffer.
// The context speaks the dialect HAVRENNA_GL asks for, or the one given.
HRESULT CreateHeadlessDevice(UINT width, UINT height, D3DFORMAT backBufferFormat,
                             IDirect3DDevice9** device);
HRESULT CreateHeadlessDevice(UINT width, UINT height, D3DFORMAT backBufferFormat,
                             GlDialect dialect, IDirect3DDevice9** device);

// Reads the device's back buffer as it stands (drawn but not yet presented is fine).
HRESULT ReadBackBuffer(IDirect3DDevice9* device, ArgbImage* image);

// Reads any render-target surface (the back buffer, or level 0 of a render-target texture).
HRESULT ReadSurface(IDirect3DSurface9* surface, ArgbImage* image);

// Reads level 0 of a texture that a device draws into or fills (an effect's target).
HRESULT ReadTexture(IDirect3DTexture9* texture, ArgbImage* image);

// Returns once everything the device was asked to draw is done, by reading back one pixel of
// what it shows (the window after Present, the back buffer without a window): timing a frame
// to this point counts its drawing, not only the handing over of its calls.
HRESULT WaitForDrawing(IDirect3DDevice9* device);

// Writes the image as an 8-bit RGBA PNG file.
HRESULT WritePng(const ArgbImage& image, const std::string& path);

// Test hook for device loss: Lost makes TestCooperativeLevel report D3DERR_DEVICELOST,
// NotReset makes it report D3DERR_DEVICENOTRESET (Reset then brings it back); Operational
// clears either state.
enum class DeviceLossState { Operational, Lost, NotReset };
HRESULT SetDeviceLossState(IDirect3DDevice9* device, DeviceLossState state);
