#include "Code/Effects/Effect_Fire.h"

#include <cstring>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/common/CrtRand.h"

namespace {

// The fire moves one row up per step.
constexpr float kStepSeconds = 0.1f;

}  // namespace

Effect_Fire::Effect_Fire() : m_pTexture(nullptr), m_caps{}, m_fLastStep(0.0f) {
    kvLog("Effect_Fire::Constructor - Entry", 0);
    std::memcpy(m_quad, kCanvasQuad, sizeof(m_quad));
    kvLog("Effect_Fire::Constructor - Exit", 0);
}

Effect_Fire::~Effect_Fire() {
    kvLog("Effect_Fire::De-Constructor - Entry", 0);
    Effect_Fire::Destroy();
    kvLog("Effect_Fire::De-Constructor - Exit", 0);
}

bool Effect_Fire::MatchesName(const char* name) { return EffectNameMatches(name, "effect_fire"); }

HRESULT Effect_Fire::Init() {
    kvLog("Effect_Fire::Init- Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_Fire::Init - could not init the state block", hr);
        return hr;
    }
    hr = g_d3d_device->GetDeviceCaps(&m_caps);
    if (FAILED(hr)) {
        kvLog("Effect_Fire::Init - Failed to GetCaps", hr);
        return hr;
    }
    hr = CreateCanvasTexture(kSize, HasDynamicTextures(m_caps), &m_pTexture);
    if (FAILED(hr)) {
        kvLog("Effect_Fire::Init - Error creating Dynamic Texture", hr);
        return hr;
    }
    InitArray();
    // The first fire line, from the runtime's shared sequence.
    for (int c = 0; c < kSize; ++c) Source(kSize - 1, c) = static_cast<BYTE>((crt_rand() * 1234) % 255);
    std::memcpy(&Display(kSize - 1, 0), &Source(kSize - 1, 0), kSize);
    BuildFireRamp(m_palette);
    kvLog("Effect_Fire::Init - Exit.", 0);
    return hr;
}

void Effect_Fire::InitArray() {
    kvLog("Effect_Fire::Init-Array - Entry", 0);
    std::memset(m_heat, 0, sizeof(m_heat));
    kvLog("Effect_Fire::Init-Array - Exit", 0);
}

HRESULT Effect_Fire::init_state_block() {
    kvLog("Effect_Fire::Init State Block - Entry", 0);
    using S = kvState;
    const CanvasStates states(
        {S::SamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), S::SamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP)},
        {S::SamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP), S::SamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP)});
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device,
        {states.Begin(), &m_pBeginRender, {"Effect_Fire::Init_state_block = begin render state failed creation"}},
        {states.End(), &m_pEndRender, {"Effect_Fire::Init_state_block = end render state failed creation"}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_Fire::Init State Block - Exit", 0);
    return hr;
}

// The texture shows the display map as the previous call left it.
void Effect_Fire::UpdateTexture() {
    const DWORD flags = HasDynamicTextures(m_caps) ? D3DLOCK_DISCARD : 0;
    const HRESULT hr = UploadCanvas(m_pTexture, flags, &Display(0, 0), kSize, kSize, m_palette);
    if (FAILED(hr)) kvLog(" Effect_Fire::update - failed to lock rect", hr);
}

// Each display cell becomes the mean of the eight source cells around and below it, less one.
// The last row's lower neighbours are the display's first row, already rewritten by this
// pass; indexing the maps as one array keeps that read inside it. The edge columns and the
// seeded bottom row are left alone.
void Effect_Fire::Blur() {
    for (int r = 0; r < kSize - 1; ++r) {
        const BYTE* above = m_heat[r];
        const BYTE* level = m_heat[r + 1];
        const BYTE* below = m_heat[r + 2];
        BYTE* out = m_heat[kDisplay + r];
        for (int c = 1; c < kSize - 1; ++c) {
            const int sum = above[c - 1] + above[c] + above[c + 1] + level[c - 1] + level[c + 1] + below[c - 1] +
                            below[c] + below[c + 1];
            int v = sum / 8;
            if (v > 0) --v;
            out[c] = static_cast<BYTE>(v);
        }
    }
}

HRESULT Effect_Fire::Draw() {
    const HRESULT hr = DrawCanvas(m_pBeginRender, m_pEndRender, m_pTexture, m_quad);
    if (FAILED(hr)) kvLog("Effect_Fire::Render Failed to clear device", 0);
    return hr;
}

// New heat along the bottom two rows, alternating the two rows' draws column by column.
void Effect_Fire::Seed() {
    for (int c = 0; c < kSize; ++c) {
        Display(kSize - 1, c) = static_cast<BYTE>(128 + (crt_rand() * 255) % 128);
        Display(kSize - 2, c) = static_cast<BYTE>((crt_rand() * 1234) % 256);
    }
}

HRESULT Effect_Fire::Render(float time, int /*param*/) {
    if (time > kStepSeconds) {
        UpdateTexture();
        Blur();
    }
    const HRESULT hr = Draw();
    if (m_fLastStep + kStepSeconds < time) {
        Seed();
        std::memcpy(m_heat[0], m_heat[kDisplay], kSize * kSize);
        m_fLastStep = time;
    }
    return hr;
}

void Effect_Fire::Destroy() {
    kvLog("Effect_Fire::Destroy - Entry", 0);
    kvRelease(m_pTexture);
}
