#include "Code/Effects/Effect_Base.h"

#include <cstring>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvUtility.h"

Effect_Base::Effect_Base() : m_pBeginRender(nullptr), m_pEndRender(nullptr) {}

Effect_Base::~Effect_Base() {
    kvRelease(m_pBeginRender);
    kvRelease(m_pEndRender);
}

HRESULT Effect_Base::Render(float /*time*/, int /*param*/) {
    // Colour only: the depth buffer is shared by every target and stays as it is.
    return g_d3d_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00F08040, 1.0f, 0);
}

HRESULT Effect_Base::RenderToTexture(float time, int param, IDirect3DTexture9** ppTexture) {
    IDirect3DSurface9* surface = nullptr;
    HRESULT hr = (*ppTexture)->GetSurfaceLevel(0, &surface);
    if (FAILED(hr)) return hr;
    // Setting the target also makes the viewport the whole surface, which every effect's
    // drawing relies on. The caller puts its own target back after all its effects.
    hr = g_d3d_device->SetRenderTarget(0, surface);
    if (FAILED(hr)) {
        surface->Release();
        return hr;
    }
    hr = Render(time, param);
    surface->Release();
    return hr;
}

HRESULT Effect_Base::CreateTexture(IDirect3DTexture9** ppTexture) {
    const HRESULT hr = g_d3d_device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5,
                                                   D3DPOOL_DEFAULT, ppTexture, nullptr);
    if (FAILED(hr)) kvLog("Failed to create render target texture", hr);
    return hr;
}

void Effect_Base::SetTimeBase(float value) { m_fTimeBase = value; }

void Effect_Base::Pause(float now) {
    if (m_bPaused) return;
    m_fTimeBase = now - m_fTimeBase;  // the start reference becomes the elapsed local time
    m_bPaused = true;
}

void Effect_Base::Resume(float now) {
    if (!m_bPaused) return;
    m_fTimeBase = now - m_fTimeBase;  // the frozen local time becomes a start reference
    m_bPaused = false;
}

float Effect_Base::GetLocalTime(float now) const { return now - m_fTimeBase; }

bool EffectNameMatches(const char* textureName, const char* effectName) {
    return textureName && std::strstr(textureName, effectName) != nullptr;
}
