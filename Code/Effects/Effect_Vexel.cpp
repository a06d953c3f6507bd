/*
 * Turns the software renderer's picture into a texture. Init builds the renderer's shared scenery,
 * and CreateTexture makes a texture the CPU can write and picks the lock flags that suit it. Each
 * RenderToTexture computes the frame for the given time, then locks the texture and writes each
 * picture pixel into level 0 as a grey value limited to that pixel's channels. CreateTexture must
 * run before RenderToTexture, because the lock uses the flags it stores.
 */
#include "Code/Effects/Effect_Vexel.h"

#include <cstdint>
#include <cstring>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/VexelRenderer.h"

namespace {

constexpr UINT kTextureSize = 128;
// The picture sits in rows 16..111 of the texture.
constexpr int kTopRows = 16;

// The X8R8G8B8 channels a colour mask selects: bit 0 blue, bit 1 green, bit 2 red, 0 all three.
constexpr std::uint32_t kMaskChannels[8] = {0x00FFFFFF, 0x000000FF, 0x0000FF00, 0x0000FFFF,
                                            0x00FF0000, 0x00FF00FF, 0x00FFFF00, 0x00FFFFFF};

// The intensity is copied into the red, green and blue bytes, and the mask then keeps only its
// channels. For example, intensity 0x80 with mask 1 gives 0x00000080, and mask 0 or 7 gives
// 0x00808080. The `& 7` keeps the index inside the eight-entry table.
inline std::uint32_t Texel(VexelPixel pixel) {
    const std::uint32_t grey = static_cast<std::uint32_t>(VexelIntensity(pixel)) * 0x010101u;
    return grey & kMaskChannels[VexelMask(pixel) & 7];
}

}  // namespace

Effect_Vexel::Effect_Vexel() { kvLog("Effect_Vexel::Constructor - Init & Exit", 0); }

// Nothing of its own to release: the texture belongs to the level.
Effect_Vexel::~Effect_Vexel() { kvLog("Effect_Vexel::De-Constructor - Init & Exit", 0); }

HRESULT Effect_Vexel::Init() {
    kvLog("Effect_Vexel - Init - Entry", 0);
    // InitScenery builds the landscape and stars only on its first call in the process, so a later
    // Init leaves them and the random sequence untouched.
    InitScenery();
    kvLog("Effect_Vexel - Init - Exit", 0);
    return S_OK;
}

bool Effect_Vexel::MatchesName(const char* name) { return EffectNameMatches(name, "effect_vexel"); }

void Effect_Vexel::Destroy() {
    kvLog("Effect_Vexel::Destroy - Entry", 0);
    kvLog("Effect_Vexel::Destroy - Exit", 0);
}

HRESULT Effect_Vexel::CreateTexture(IDirect3DTexture9** ppTexture) {
    kvLog("Effect_Vexel::CreateTexture - Init", 0);
    HRESULT hr = g_d3d_device->GetDeviceCaps(&m_caps);
    if (FAILED(hr)) {
        kvLog("Effect_Vexel::CreateTexture - Failed to GetCaps", hr);
        return hr;
    }
    const bool dynamic = (m_caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
    if (dynamic) {
        hr = g_d3d_device->CreateTexture(kTextureSize, kTextureSize, 1, D3DUSAGE_DYNAMIC,
                                         D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, ppTexture, nullptr);
    } else {
        hr = g_d3d_device->CreateTexture(kTextureSize, kTextureSize, 1, 0, D3DFMT_X8R8G8B8,
                                         D3DPOOL_MANAGED, ppTexture, nullptr);
    }
    if (FAILED(hr)) {
        kvLog("Effect_Vexel::CreateTexture - Error creating texture", hr);
        return hr;
    }
    // Discard is used only with a dynamic texture; a managed texture is locked with no flags.
    m_lockFlags = dynamic ? D3DLOCK_DISCARD : 0;
    kvLog("Effect_Vexel::CreateTexture - Exit", 0);
    return S_OK;
}

int VexelMilliseconds(float time) {
    const float ms = time * 1000.0f;
    // The range is checked before the cast because converting an out-of-range float to int is
    // undefined. NaN fails both comparisons and also reads as 0. For example, 1.5 seconds gives
    // 1500, and -0.0015 gives -1.
    if (!(ms > -2147483648.0f && ms < 2147483648.0f)) return 0;
    return static_cast<int>(ms);
}

HRESULT Effect_Vexel::RenderToTexture(float time, int /*param*/, IDirect3DTexture9** ppTexture) {
    // The frame is computed before the lock, so the texture is held only while copying. If the
    // lock then fails, the texture keeps its previous frame.
    RenderFrame(VexelMilliseconds(time));
    D3DLOCKED_RECT locked{};
    const HRESULT hr = (*ppTexture)->LockRect(0, &locked, nullptr, m_lockFlags);
    if (FAILED(hr)) {
        kvLog("Effect_Vexel::Texture Render - Failed to lock texture", hr);
        return hr;
    }
    auto* bytes = static_cast<std::uint8_t*>(locked.pBits);
    const std::size_t pitch = static_cast<std::size_t>(locked.Pitch);
    // Black above and below the picture, and in any row padding beyond its 128 texels.
    std::memset(bytes, 0, pitch * kTopRows);
    std::memset(bytes + pitch * (kTopRows + kVexelHeight), 0,
                pitch * (kTextureSize - kTopRows - kVexelHeight));
    const VexelPixel* image = VexelImage();
    for (int r = 0; r < kVexelHeight; ++r) {
        std::uint8_t* rowBytes = bytes + pitch * static_cast<std::size_t>(kTopRows + r);
        auto* texels = reinterpret_cast<std::uint32_t*>(rowBytes);
        const VexelPixel* pixels = image + r * kVexelWidth;
        for (int c = 0; c < kVexelWidth; ++c) texels[c] = Texel(pixels[c]);
        if (pitch > kTextureSize * 4) std::memset(rowBytes + kTextureSize * 4, 0, pitch - kTextureSize * 4);
    }
    (*ppTexture)->UnlockRect(0);
    return S_OK;
}
