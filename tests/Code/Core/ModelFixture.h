/*
 * Shared setup for the model tests. DeviceTest creates a 64x64 headless X8R8G8B8 device for each
 * test, skips the test when none can be made, and releases it afterwards. A test sets the camera,
 * draws between BeginFrame and EndFrame, and gets back the read-back image. Drawn and DrawnColumns
 * then find pixels that differ from kClear, comparing RGB only. SolidTga and AddItem build byte
 * blocks and register them as store items.
 */
#pragma once
// A headless device and store items for the model tests, with small helpers to make texture
// files and to count what a frame drew.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/d3dx/d3dx9math.h"
#include "Platform/system/Store.h"

namespace modeltest {

// An uncompressed 32-bit TGA, rows top-down, every texel `argb`.
inline std::vector<std::uint8_t> SolidTga(int width, int height, std::uint32_t argb) {
    // An 18-byte TGA header: image type 2 is uncompressed true-colour. Width and height are
    // little-endian 16-bit values at offsets 12 to 15, so they are cut to 16 bits. Depth is 32
    // bits, and descriptor 0x28 sets 8 alpha bits plus the top-left origin bit.
    std::vector<std::uint8_t> file = {0,
                                      0,
                                      2,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      static_cast<std::uint8_t>(width),
                                      static_cast<std::uint8_t>(width >> 8),
                                      static_cast<std::uint8_t>(height),
                                      static_cast<std::uint8_t>(height >> 8),
                                      32,
                                      0x28};
    for (int i = 0; i < width * height; ++i) {
        // Writes each texel low byte first, so 0xFF102030 becomes the bytes 30 20 10 FF, which is
        // B, G, R, A order.
        for (int shift : {0, 8, 16, 24}) file.push_back(static_cast<std::uint8_t>(argb >> shift));
    }
    return file;
}

// Both overloads pass the bytes and their size, cast to DWORD, to RegisterStoreItem.
inline void AddItem(LPCSTR kind, const char* name, const std::string& bytes) {
    RegisterStoreItem(kind, name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

inline void AddItem(LPCSTR kind, const char* name, const std::vector<std::uint8_t>& bytes) {
    RegisterStoreItem(kind, name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

class DeviceTest : public ::testing::Test {
protected:
    static constexpr UINT kSize = 64;
    static constexpr std::uint32_t kClear = 0xFF102030;

    void SetUp() override {
        // A negative HRESULT or a null device skips the test; TearDown releases only a non-null
        // device.
        if (CreateHeadlessDevice(kSize, kSize, D3DFMT_X8R8G8B8, &device) < 0 || !device) {
            GTEST_SKIP() << "no headless device on this build";
        }
    }
    void TearDown() override {
        if (device) device->Release();
    }

    // Looks at the origin from `eye` with a 45-degree lens (or, with `orthoHalfSize`, straight
    // at a square of that half size), unlit unless `lit`.
    void SetCamera(const D3DXVECTOR3& eye, bool lit, const D3DXVECTOR3& up = {0, 1, 0},
                   float orthoHalfSize = 0) {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 at(0, 0, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        if (orthoHalfSize > 0) {
            D3DXMatrixOrthoOffCenterLH(&projection, -orthoHalfSize, orthoHalfSize, -orthoHalfSize,
                                       orthoHalfSize, 0.1f, 100.0f);
        } else {
            D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1.0f, 0.1f, 100.0f);
        }
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        // Ambient is full white, culling is off so triangles of either winding are drawn, and
        // depth testing is on.
        device->SetRenderState(D3DRS_LIGHTING, lit ? TRUE : FALSE);
        device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
    }

    void BeginFrame() {
        // Clears colour to kClear and depth to 1.0, so every later drawn pixel can be told apart
        // from the background.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
        device->BeginScene();
    }

    ArgbImage EndFrame() {
        device->EndScene();
        ArgbImage image;
        // A failed read-back is reported as a test failure, but the image is still returned.
        EXPECT_EQ(ReadBackBuffer(device, &image), S_OK);
        return image;
    }

    // Pixels that differ from the clear colour, in the rows [top, bottom).
    static int Drawn(const ArgbImage& image, UINT top, UINT bottom) {
        int count = 0;
        // The bottom row is clamped to the image height, so an oversized bound just stops at the
        // last row.
        for (UINT y = top; y < bottom && y < image.height; ++y) {
            for (UINT x = 0; x < image.width; ++x)
                count += (image.At(x, y) & 0xFFFFFF) != (kClear & 0xFFFFFF);
        }
        return count;
    }

    // The leftmost and rightmost columns with a drawn pixel (0, -1 when nothing was drawn).
    static std::pair<int, int> DrawnColumns(const ArgbImage& image) {
        // Left starts past the last column so the first drawn pixel lowers it; right starts at -1
        // so it rises.
        int left = static_cast<int>(image.width), right = -1;
        for (UINT y = 0; y < image.height; ++y) {
            for (UINT x = 0; x < image.width; ++x) {
                if ((image.At(x, y) & 0xFFFFFF) == (kClear & 0xFFFFFF)) continue;
                left = std::min(left, static_cast<int>(x));
                right = std::max(right, static_cast<int>(x));
            }
        }
        return {right < 0 ? 0 : left, right};
    }

    IDirect3DDevice9* device = nullptr;
};

}  // namespace modeltest
