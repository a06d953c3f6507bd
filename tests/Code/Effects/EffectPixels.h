#pragma once
// Small helpers for the effect tests that read pixels back from an effect's target.

#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "Tools/showrun/EffectRunner.h"

struct Rgb {
    int r, g, b;
};

inline Rgb ColourAt(const ArgbImage& image, UINT x, UINT y) {
    const std::uint32_t p = image.At(x, y);
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

// Whether each channel is within `tolerance` (the R5G6B5 target loses the low bits).
inline ::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 8) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess() << "got (" << got.r << ", " << got.g << ", " << got.b << ")";
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

// Fills the effect's target with one colour, so that a refresh that draws nothing shows.
inline HRESULT FillTarget(EffectRunner& runner, D3DCOLOR colour) {
    IDirect3DDevice9* device = runner.Device();
    IDirect3DSurface9* frame = nullptr;
    IDirect3DSurface9* target = nullptr;
    HRESULT hr = device->GetRenderTarget(0, &frame);
    if (FAILED(hr)) return hr;
    hr = runner.Texture()->GetSurfaceLevel(0, &target);
    if (SUCCEEDED(hr)) {
        device->SetRenderTarget(0, target);
        hr = device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        device->SetRenderTarget(0, frame);
        target->Release();
    }
    frame->Release();
    return hr;
}

inline Rgb ReadPixel(EffectRunner& runner, UINT x, UINT y) {
    ArgbImage image;
    if (FAILED(runner.ReadTexture(&image))) return {-1, -1, -1};
    return ColourAt(image, x, y);
}
