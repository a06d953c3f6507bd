/*
 * Runs one effect by itself on a headless device that stands in as g_d3d_device, with the virtual
 * clock in place of the real one. Calls go in order: Open takes the device and clock, Start hands
 * over an effect and its texture, then Refresh or RunTo draw into that texture and ReadTexture
 * copies it out. Refresh fails with E_FAIL until a Start has produced a texture. Close, which the
 * destructor and each Open also call, gives back the global device and the real clock.
 */
#include "Tools/showrun/EffectRunner.h"

#include <windows.h>

#include <cmath>

#include "Code/BSP/EffectList.h"
#include "Code/BSP/d3d_main.h"
#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Effects/Effect_Base.h"
#include "Platform/common/VirtualClock.h"

namespace {

// The virtual clock's reading at local time 0, well clear of 0 so that nothing sees time run
// backwards; second s of the effect is at kStartMs + 1000 s.
constexpr DWORD kStartMs = 10000;
// The size of the device's own back buffer; effects draw into their own targets.
constexpr UINT kBackBufferSize = 256;

}  // namespace

EffectRunner::EffectRunner() = default;

EffectRunner::~EffectRunner() { Close(); }

HRESULT EffectRunner::Open() {
    // Closing first means a second Open releases the earlier device and restores the saved global
    // before saving it again.
    Close();
    HRESULT hr = CreateHeadlessDevice(kBackBufferSize, kBackBufferSize, D3DFMT_X8R8G8B8, &m_device);
    if (FAILED(hr)) return hr;
    // Kept so that Close can put back whatever device was global before.
    m_previousDevice = g_d3d_device;
    g_d3d_device = m_device;
    ClockUseVirtual(kStartMs);
    m_clockTaken = true;
    // If this fails, the device and virtual clock stay taken until Close or the destructor.
    return init_base_state();
}

HRESULT EffectRunner::Start(Effect_Base* effect) {
    // The new effect replaces the old one, so the old one is destroyed here, and its texture is
    // released with it.
    if (m_effect) {
        m_effect->Destroy();
        delete m_effect;
    }
    kvRelease(m_texture);
    m_effect = effect;
    // The pointer is stored before this check, so an effect given without a device is still owned
    // and later deleted by Close.
    if (!m_effect || !m_device) return E_FAIL;
    HRESULT hr = m_effect->Init();
    if (FAILED(hr)) {
        m_effect->Destroy();
        delete m_effect;
        m_effect = nullptr;
        return hr;
    }
    // If this fails the effect stays, but m_texture may be null, and then Refresh returns E_FAIL.
    return m_effect->CreateTexture(&m_texture);
}

HRESULT EffectRunner::Refresh(float seconds) {
    if (!m_effect || !m_texture) return E_FAIL;
    // Rounds to the nearest millisecond: 1.2345 s gives floor(1235.0) = 1235, so the clock reads
    // 11235; a negative time is clamped to kStartMs.
    const double ms = std::floor(static_cast<double>(seconds) * 1000.0 + 0.5);
    ClockSetVirtual(kStartMs + static_cast<DWORD>(ms < 0 ? 0 : ms));

    IDirect3DSurface9* frameTarget = nullptr;
    // The frame's target is saved and put back below even when BeginScene or the render fails.
    HRESULT hr = m_device->GetRenderTarget(0, &frameTarget);
    if (FAILED(hr)) return hr;
    hr = m_device->BeginScene();
    if (SUCCEEDED(hr)) {
        hr = m_effect->RenderToTexture(seconds, 1024, &m_texture);
        // EndScene is called only when BeginScene succeeded.
        m_device->EndScene();
    }
    m_device->SetRenderTarget(0, frameTarget);
    frameTarget->Release();
    return hr;
}

HRESULT EffectRunner::RunTo(float seconds, float rate) {
    // With seconds 1.0 and rate 30 there are 30 steps at 0, 1/30 … 29/30, then the final refresh
    // at 1.0; the 1e-6 stops a product just short of a whole number from losing a step, and
    // negative times give only the final refresh.
    const long steps = static_cast<long>(std::floor(static_cast<double>(seconds) * rate + 1e-6));
    for (long i = 0; i < steps; ++i) {
        const HRESULT hr = Refresh(static_cast<float>(static_cast<double>(i) / rate));
        if (FAILED(hr)) return hr;
    }
    return Refresh(seconds);
}

HRESULT EffectRunner::ReadTexture(ArgbImage* image) const {
    if (!m_texture) return E_FAIL;
    // The global ReadTexture is named with :: because this member hides it.
    return ::ReadTexture(m_texture, image);
}

void EffectRunner::Close() {
    // The effect goes first, while its device is still alive and global.
    if (m_effect) {
        m_effect->Destroy();
        delete m_effect;
        m_effect = nullptr;
    }
    kvRelease(m_texture);
    if (m_device) {
        g_d3d_device = m_previousDevice;
        m_device->Release();
        m_device = nullptr;
        m_previousDevice = nullptr;
    }
    if (m_clockTaken) {
        ClockUseReal();
        m_clockTaken = false;
    }
}

std::vector<std::string> ListedEffectNames() {
    std::vector<std::string> names;
    for (const EffectListEntry& entry : g_effectList) {
        // Entries with no create function are left out.
        if (entry.create) names.emplace_back(entry.name);
    }
    return names;
}
