#pragma once
// Small read-outs of rendered effect pictures and device state for the geometry exhibits'
// tests, and a way to swap a store item for a broken one and back.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/d3dx/d3dx9math.h"
#include "Platform/system/Store.h"

namespace probes {

inline int Red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int Green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

inline bool Near(std::uint32_t p, std::uint32_t rgb, int tolerance) {
    return std::abs(Red(p) - Red(rgb)) <= tolerance && std::abs(Green(p) - Green(rgb)) <= tolerance &&
           std::abs(Blue(p) - Blue(rgb)) <= tolerance;
}

// Where the pixels that differ from the background lie, and how many there are.
struct Blob {
    float x = 0, y = 0;
    int count = 0;
};

inline Blob Drawn(const ArgbImage& image, std::uint32_t background = 0, int tolerance = 8) {
    Blob blob;
    double sx = 0, sy = 0;
    for (UINT y = 0; y < image.height; ++y) {
        for (UINT x = 0; x < image.width; ++x) {
            if (Near(image.At(x, y), background, tolerance)) continue;
            sx += x;
            sy += y;
            ++blob.count;
        }
    }
    if (blob.count) {
        blob.x = static_cast<float>(sx / blob.count);
        blob.y = static_cast<float>(sy / blob.count);
    }
    return blob;
}

inline D3DXVECTOR3 TransformPoint(const D3DMATRIX& m, float x, float y, float z) {
    return {x * m._11 + y * m._21 + z * m._31 + m._41, x * m._12 + y * m._22 + z * m._32 + m._42,
            x * m._13 + y * m._23 + z * m._33 + m._43};
}

// Replaces a store item for the lifetime of the object, then puts the original bytes back on
// top (a later registration wins), so tests after it see the real item again.
class SwappedStoreItem {
public:
    SwappedStoreItem(LPCSTR kind, LPCSTR name, const std::vector<std::uint8_t>& replacement)
        : m_kind(kind), m_name(name) {
        HRSRC item = FindResourceA(nullptr, name, kind);
        EXPECT_NE(item, nullptr) << "the real item must exist";
        if (item) {
            const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, item)));
            m_original.assign(bytes, bytes + SizeofResource(nullptr, item));
        }
        RegisterStoreItem(kind, name, replacement.data(), static_cast<DWORD>(replacement.size()));
    }
    ~SwappedStoreItem() {
        RegisterStoreItem(m_kind, m_name, m_original.data(), static_cast<DWORD>(m_original.size()));
    }
    SwappedStoreItem(const SwappedStoreItem&) = delete;
    SwappedStoreItem& operator=(const SwappedStoreItem&) = delete;

private:
    LPCSTR m_kind;
    LPCSTR m_name;
    std::vector<std::uint8_t> m_original;
};

}  // namespace probes
