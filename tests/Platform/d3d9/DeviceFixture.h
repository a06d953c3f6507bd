/*
 * Gives each pixel test a fresh 64 x 64 X8R8G8B8 headless device with lighting off. It also
 * supplies vertex layouts that match their FVF codes, and helpers that draw rectangles, fill and
 * draw textures, and read the back buffer as ARGB. DeviceTest's TearDown expects the device's
 * Release to return zero, so a test must release every interface it took before it ends. A test
 * can call Create again to swap in a device of another size or format.
 */
#pragma once
// A headless device and the helpers the pixel tests share.

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/d3d9/HeadlessDevice.h"

struct ColorVertex {
    float x, y, z;
    D3DCOLOR color;
};
// Untransformed position plus diffuse colour. The field order follows the order these FVF flags
// describe.
constexpr DWORD kColorVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};
// A position already in screen pixels with its rhw, then the diffuse colour, in the order these
// FVF flags describe.
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct TexturedScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
// Like ScreenVertex, but with one pair of texture coordinates after the colour.
constexpr DWORD kTexturedScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

inline DWORD FloatBits(float value) {
    DWORD bits;
    // Render states that take a float are passed as a DWORD holding the float's bits. memcpy
    // copies the bits, where a cast would convert the value.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Drops the alpha byte, for comparisons that should ignore it.
inline std::uint32_t Rgb(std::uint32_t argb) { return argb & 0x00FFFFFFu; }

// Channel-wise closeness, for values that pass through filtering or 8-bit rounding.
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 2) {
    // All four bytes are checked, alpha included. With the default tolerance, 0xFF808080 and
    // 0xFF828080 are near, but 0xFF838080 is not.
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFFu),
                  cb = static_cast<int>((b >> shift) & 0xFFu);
        if (ca - cb > tolerance || cb - ca > tolerance) return false;
    }
    return true;
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Create(64, 64, D3DFMT_X8R8G8B8); }
    void TearDown() override {
        if (device_) {
            EXPECT_EQ(device_->Release(), 0u);
        }
    }

    void Create(UINT width, UINT height, D3DFORMAT format) {
        if (device_) device_->Release();
        // device_ is cleared before creating so that a failed creation leaves no pointer to the
        // device just released.
        device_ = nullptr;
        ASSERT_EQ(CreateHeadlessDevice(width, height, format, &device_), D3D_OK);
        // Lighting is switched off so that untransformed ColorVertex draws show their diffuse
        // colours unchanged.
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    }

    ArgbImage Read() {
        ArgbImage image;
        EXPECT_EQ(ReadBackBuffer(device_, &image), D3D_OK);
        return image;
    }

    // A quad covering the screen rectangle [x0, x1) x [y0, y1) in pixels.
    void DrawScreenRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f) {
        // Pixel centres sit on integers: edges half a pixel out cover exactly those pixels.
        const ScreenVertex quad[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1.0f, color},
                                      {x1 - 0.5f, y0 - 0.5f, z, 1.0f, color},
                                      {x0 - 0.5f, y1 - 0.5f, z, 1.0f, color},
                                      {x1 - 0.5f, y1 - 0.5f, z, 1.0f, color}};
        device_->SetFVF(kScreenVertexFvf);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)),
                  D3D_OK);
    }

    IDirect3DDevice9* device_ = nullptr;
};

// Fills level 0 of a new texture from rows of bytes laid out as the format stores them.
inline IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, UINT width, UINT height,
                                      D3DFORMAT format, const void* bytes, UINT rowBytes,
                                      UINT rows) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(
        device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    // A creation failure has already been reported, and nothing is locked.
    if (!texture) return nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Rows are copied one at a time because the locked pitch may be wider than rowBytes. Only
    // `rows` rows are written, and the caller owns the returned texture and must Release it.
    for (UINT row = 0; row < rows; ++row)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<std::size_t>(row) * locked.Pitch,
                    static_cast<const BYTE*>(bytes) + static_cast<std::size_t>(row) * rowBytes,
                    rowBytes);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
}

// Draws the texture point-sampled over the screen rectangle with texel centres on pixel centres.
inline void DrawTexturedRect(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture, float x0,
                             float y0, float x1, float y1, D3DCOLOR diffuse = 0xFFFFFFFFu) {
    // The texture coordinates run from 0 to 1 across the rectangle, so a texture with as many
    // texels as the rectangle has pixels gets one texel per pixel.
    const TexturedScreenVertex quad[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1.0f, diffuse, 0.0f, 0.0f},
                                          {x1 - 0.5f, y0 - 0.5f, 0.5f, 1.0f, diffuse, 1.0f, 0.0f},
                                          {x0 - 0.5f, y1 - 0.5f, 0.5f, 1.0f, diffuse, 0.0f, 1.0f},
                                          {x1 - 0.5f, y1 - 0.5f, 0.5f, 1.0f, diffuse, 1.0f, 1.0f}};
    // The texture stays bound to stage 0 after the call.
    device->SetTexture(0, texture);
    device->SetFVF(kTexturedScreenVertexFvf);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedScreenVertex)),
              D3D_OK);
}
