// Textures from image files in the store, as the mesh code loads its materials' textures:
// decoded, stretched to powers of two, with a full chain of box-filtered mip levels (block-
// compressed files keep the levels they bring), in the managed pool.

#include "Platform/d3dx/d3dx9tex.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/d3dx/ImageDecoders.h"
#include "Platform/system/Debug.h"
#include "Platform/system/Resources.h"

namespace {

std::uint32_t PowerOfTwoAtLeast(std::uint32_t n) {
    std::uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Nearest-texel stretch of a 32-bit level to the given size.
std::vector<std::uint8_t> Stretch(const std::vector<std::uint8_t>& texels, std::uint32_t width,
                                  std::uint32_t height, std::uint32_t newWidth,
                                  std::uint32_t newHeight) {
    std::vector<std::uint8_t> result(std::size_t{newWidth} * newHeight * 4);
    for (std::uint32_t y = 0; y < newHeight; ++y) {
        const std::uint32_t sy = static_cast<std::uint32_t>(std::uint64_t{y} * height / newHeight);
        for (std::uint32_t x = 0; x < newWidth; ++x) {
            const std::uint32_t sx =
                static_cast<std::uint32_t>(std::uint64_t{x} * width / newWidth);
            std::memcpy(&result[(std::size_t{y} * newWidth + x) * 4],
                        &texels[(std::size_t{sy} * width + sx) * 4], 4);
        }
    }
    return result;
}

// The next smaller level: each texel the mean of the (up to) four above it.
std::vector<std::uint8_t> HalfSize(const std::vector<std::uint8_t>& texels, std::uint32_t width,
                                   std::uint32_t height) {
    const std::uint32_t w = std::max(1u, width / 2), h = std::max(1u, height / 2);
    std::vector<std::uint8_t> result(std::size_t{w} * h * 4);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                unsigned sum = 0, count = 0;
                for (std::uint32_t dy = 0; dy < 2; ++dy) {
                    for (std::uint32_t dx = 0; dx < 2; ++dx) {
                        const std::uint32_t sx = std::min(width - 1, x * 2 + dx),
                                            sy = std::min(height - 1, y * 2 + dy);
                        sum += texels[(std::size_t{sy} * width + sx) * 4 + c];
                        ++count;
                    }
                }
                result[(std::size_t{y} * w + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return result;
}

D3DFORMAT FormatOf(ImageLayout layout) {
    switch (layout) {
        case ImageLayout::ARGB32:
            return D3DFMT_A8R8G8B8;
        case ImageLayout::XRGB32:
            return D3DFMT_X8R8G8B8;
        case ImageLayout::DXT1:
            return D3DFMT_DXT1;
        case ImageLayout::DXT3:
            return D3DFMT_DXT3;
        case ImageLayout::DXT5:
            return D3DFMT_DXT5;
    }
    return D3DFMT_UNKNOWN;
}

HRESULT FillLevel(IDirect3DTexture9* texture, UINT level, const std::vector<std::uint8_t>& bytes,
                  ImageLayout layout, std::uint32_t width, std::uint32_t height) {
    D3DLOCKED_RECT locked{};
    HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    const bool blocks = IsBlockCompressed(layout);
    const std::size_t rowBytes =
        blocks ? ((std::size_t{width} + 3) / 4) * BlockBytes(layout) : std::size_t{width} * 4;
    const std::uint32_t rows = blocks ? (height + 3) / 4 : height;
    for (std::uint32_t row = 0; row < rows && (row + 1) * rowBytes <= bytes.size(); ++row) {
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) +
                        std::size_t{row} * static_cast<std::size_t>(locked.Pitch),
                    &bytes[row * rowBytes], rowBytes);
    }
    return texture->UnlockRect(level);
}

HRESULT CreateFromImage(IDirect3DDevice9* device, DecodedImage& image,
                        IDirect3DTexture9** texture) {
    const bool blocks = IsBlockCompressed(image.layout);
    std::uint32_t width = image.width, height = image.height;
    std::vector<std::vector<std::uint8_t>> levels = std::move(image.levels);
    if (!blocks) {
        const std::uint32_t w = PowerOfTwoAtLeast(width), h = PowerOfTwoAtLeast(height);
        std::vector<std::uint8_t> top =
            (w != width || h != height) ? Stretch(levels[0], width, height, w, h) : levels[0];
        levels.assign(1, std::move(top));
        width = w;
        height = h;
        for (std::uint32_t lw = width, lh = height; lw > 1 || lh > 1;
             lw = std::max(1u, lw / 2), lh = std::max(1u, lh / 2)) {
            levels.push_back(HalfSize(levels.back(), lw, lh));
        }
    }
    HRESULT hr = device->CreateTexture(width, height, static_cast<UINT>(levels.size()), 0,
                                       FormatOf(image.layout), D3DPOOL_MANAGED, texture, nullptr);
    if (FAILED(hr)) return hr;
    for (UINT level = 0; level < levels.size(); ++level) {
        hr = FillLevel(*texture, level, levels[level], image.layout, MipExtent(width, level),
                       MipExtent(height, level));
        if (FAILED(hr)) {
            (*texture)->Release();
            *texture = nullptr;
            return hr;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT D3DXCreateTextureFromResourceA(IDirect3DDevice9* device, HMODULE module, LPCSTR resource,
                                       IDirect3DTexture9** texture) {
    if (!device || !resource || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRSRC item = FindResourceA(module, resource, RT_BITMAP);
    if (!item) item = FindResourceA(module, resource, RT_RCDATA);
    if (!item) return D3DXERR_INVALIDDATA;
    HGLOBAL loaded = LoadResource(module, item);
    const DWORD size = SizeofResource(module, item);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0) return D3DXERR_INVALIDDATA;

    DecodedImage image;
    std::string error;
    if (!DecodeImage(data, size, image, error) || image.levels.empty()) {
        OutputDebugStringA(("texture refused: " + error + "\n").c_str());
        return D3DXERR_INVALIDDATA;
    }
    return CreateFromImage(device, image, texture);
}
