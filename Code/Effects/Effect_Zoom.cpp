/*
 * Draws the zoom each frame from a step derived only from the time. StepAt picks the outer and
 * inner pictures, the inner one's alpha and a shared scale. Render writes the scale into the
 * shared view matrix, applies the begin block, clears, draws the outer quad opaque and then the
 * inner quad blended, and applies the end block on every exit path. Init must have built the state
 * blocks, the eight-vertex buffer and all fourteen textures before Render runs.
 */
#include "Code/Effects/Effect_Zoom.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectPicture.h"
#include "Code/Effects/EffectStates.h"

namespace {

struct TexVertex {
    float x, y, z, u, v;
};

constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// Two strips: the outer quad (twice the target at scale 1) and the inner one.
constexpr TexVertex kQuads[8] = {
    {-2, -2, 0, 0, 0}, {2, -2, 0, 1, 0}, {-2, 2, 0, 0, 1}, {2, 2, 0, 1, 1},
    {-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1},
};
// Guards that the size passed at buffer creation equals eight packed 20-byte vertices, the stride
// Render gives the stream.
static_assert(sizeof(kQuads) == 160);

}  // namespace

D3DXMATRIX Effect_Zoom::s_ZoomMatrix = *IdentityMatrix();

Effect_Zoom::Step Effect_Zoom::StepAt(float time) {
    Step step{};
    // A triangle wave from 11 down to 0 and back up over 44 seconds.
    step.z = std::fabs(22.0f - std::fmod(time, 44.0f)) * 0.5f;
    // Worked trace: time 0 gives z 11, outer 11, inner 12, alpha 0 and scale 0.5; time 21.5 gives
    // z 0.25, outer 0, inner 1, p about 1.19, alpha 48 and scale about 0.59. As z falls through 1,
    // outer 1 at scale 0.5 with an invisible inner becomes outer 0 at scale near 1, with inner 1
    // nearly opaque at a half-width near 1. Picture 1 therefore fills the target on both sides of
    // the switch.
    step.outer = static_cast<int>(step.z) % kPictures;
    const float fraction = std::fmod(step.z, 1.0f);
    const float p = std::pow(2.0f, fraction);
    // The fraction is below 1, so p is below 2 and alpha stays in 0..255, fitting the top byte it
    // is shifted into in Render.
    step.alpha = static_cast<DWORD>((p - 1.0f) * 256.0f);
    step.scale = p * 0.5f;
    step.inner = step.outer + 1 == kPictures ? 0 : step.outer + 1;
    return step;
}

Effect_Zoom::Effect_Zoom() : m_pTextures{}, m_pVB(nullptr) {
    kvLog("Effect_Zoom constructor - Entry", 0);
    kvLog("Effect_Zoom constructor - Exit", 0);
}

Effect_Zoom::~Effect_Zoom() {
    kvLog("Effect_Zoom de-constructor - Entry", 0);
    Effect_Zoom::Destroy();
    kvLog("Effect_Zoom de-constructor - Exit", 0);
}

HRESULT Effect_Zoom::Init() {
    kvLog("Effect_Zoom::Init - Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_Zoom::Init - Error creating stateblock", hr);
        return hr;
    }
    hr = g_d3d_device->CreateVertexBuffer(sizeof(kQuads), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_DEFAULT, &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_Zoom::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    void* data = nullptr;
    hr = m_pVB->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Zoom::Init - Error locking vertex buffer", hr);
        return hr;
    }
    std::memcpy(data, kQuads, sizeof(kQuads));
    hr = m_pVB->Unlock();
    if (FAILED(hr)) {
        kvLog("Effect_Zoom::Init - Error unocking vertex buffer", hr);
        return hr;
    }
    // Stops at the first picture that fails to load; the buffer and any textures already loaded
    // are left for Destroy to release.
    for (int slot = 0; slot < kPictures; ++slot) {
        char name[32];
        std::snprintf(name, sizeof(name), "mzoom_%d.jpg", 25 - slot);
        hr = LoadEffectPicture(name, 256, 256, &m_pTextures[slot]);
        if (FAILED(hr)) {
            char message[80];
            std::snprintf(message, sizeof(message), "Effect_Zoom::Init - Error loading texture %s", name);
            kvLog(message, hr);
            return hr;
        }
    }
    return 0;
}

HRESULT Effect_Zoom::init_state_block() {
    kvLog("Effect_Zoom::Init_State_block - Entry", 0);
    using S = kvState;
    // World and projection are the identity. The shared zoom matrix is the identity only
    // until the first zoom draws, so a zoom created after that must not record from it.
    const S begin[] = {
        S::RenderState(D3DRS_CULLMODE, D3DCULL_NONE),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        S::StageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
        S::Transform(D3DTS_PROJECTION, IdentityMatrix()),
    };
    const S end[] = {
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CCW),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
        S::StageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
        S::RenderState(D3DRS_ALPHABLENDENABLE, FALSE),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
        S::Transform(D3DTS_PROJECTION, IdentityMatrix()),
    };
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device, {begin, &m_pBeginRender, {"Effect_Zoom::Init_state_block = begin render state failed creation"}},
        {end, &m_pEndRender, {}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_Zoom::Init_State_block - Exit", 0);
    return 0;
}

HRESULT Effect_Zoom::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    const Step step = StepAt(time);

    s_ZoomMatrix._11 = step.scale;
    s_ZoomMatrix._22 = step.scale;
    // The view is set outside the begin block, which records only world and projection among the
    // transforms, so applying the block leaves this scale in place.
    device->SetTransform(D3DTS_VIEW, &s_ZoomMatrix);

    m_pBeginRender->Apply();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, step.alpha << 24);

    device->SetFVF(kFvf);
    HRESULT hr = device->SetStreamSource(0, m_pVB, 0, sizeof(TexVertex));
    if (FAILED(hr)) {
        kvLog("Effect_Zoom::Render - Failed to SetRenderState", hr);
        // Each failure path applies the end block, so the states the begin block changed are
        // restored even after a failed draw.
        m_pEndRender->Apply();
        return hr;
    }
    hr = device->SetTexture(0, m_pTextures[step.outer]);
    if (FAILED(hr)) {
        kvLog("Effect_Zoom::Render - SetTexture1 failed", hr);
        m_pEndRender->Apply();
        return hr;
    }
    // Vertices 0..3 form the outer strip, whose half-width of 2 times the scale lies between 1 and
    // 2, so with identity world and projection it always covers the target.
    hr = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    if (FAILED(hr)) {
        kvLog("Effect_Zoom::Render - DrawPrimitive1 failed", hr);
        m_pEndRender->Apply();
        return hr;
    }

    // The next picture, half the size, fades in over the middle with the texture factor's alpha.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    hr = device->SetTexture(0, m_pTextures[step.inner]);
    if (FAILED(hr)) {
        kvLog("Effect_Zoom::Render - SetTexture2 failed", hr);
        m_pEndRender->Apply();
        return hr;
    }
    // Vertices 4..7 form the inner strip, whose half-width lies between 0.5 and 1.
    hr = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2);
    if (FAILED(hr)) {
        kvLog("Effect_Zoom::Render - DrawPrimitive2 failed", hr);
        m_pEndRender->Apply();
        return hr;
    }
    // The end block does not record the texture factor, so it is set back to opaque white here.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    m_pEndRender->Apply();
    return 0;
}

bool Effect_Zoom::MatchesName(const char* name) { return EffectNameMatches(name, "effect_mzoom"); }

void Effect_Zoom::Destroy() {
    kvLog("Effect_Zoom::Destroy - Entry", 0);
    kvRelease(m_pVB);
    // Each slot is taken by reference, so kvRelease receives the stored pointer itself rather than
    // a copy.
    for (IDirect3DTexture9*& texture : m_pTextures) kvRelease(texture);
    kvLog("Effect_Zoom::Destroy - Exit", 0);
}
