/*
 * Shows two halves of one picture in the middle 90% of the target. Init loads the picture, records
 * the begin and end state blocks and fills a vertex buffer with two textured quads, one per half.
 * Each Render first advances the fade with FadeStep. It then draws the lower half with the texture
 * factor the end block left, and the upper half with m_nAlpha in the factor's alpha byte. The
 * fade's base, direction and alpha persist in the object from frame to frame.
 */
#include "Code/Effects/Effect_CrossFade.h"

#include <cstring>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectPicture.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9math.h"

namespace {

struct TexVertex {
    float x, y, z, u, v;
};

constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// The upper image (top half of the picture) and the lower one, each over the middle 90% of
// the target.
constexpr TexVertex kQuads[12] = {
    {-0.9f, -0.9f, 0.2f, 0, 0.5f}, {-0.9f, 0.9f, 0.2f, 0, 0},    {0.9f, 0.9f, 0.2f, 1, 0},
    {-0.9f, -0.9f, 0.2f, 0, 0.5f}, {0.9f, 0.9f, 0.2f, 1, 0},     {0.9f, -0.9f, 0.2f, 1, 0.5f},
    {-0.9f, -0.9f, 0.1f, 0, 1},    {-0.9f, 0.9f, 0.1f, 0, 0.5f}, {0.9f, 0.9f, 0.1f, 1, 0.5f},
    {-0.9f, -0.9f, 0.1f, 0, 1},    {0.9f, 0.9f, 0.1f, 1, 0.5f},  {0.9f, -0.9f, 0.1f, 1, 1},
};
// Twelve 20-byte vertices, so the buffer size and the DrawPrimitive start vertices 0 and 6 depend
// on this layout.
static_assert(sizeof(kQuads) == 240);

}  // namespace

Effect_CrossFade::Effect_CrossFade()
    : m_pVB(nullptr), m_pTexture(nullptr), m_fFadeBase(0.0f), m_bFadeDirection(true), m_nAlpha(0) {
    kvLog("Effect_CrossFade::Constructor - Entry", 0);
    kvLog("Effect_CrossFade::Constructor - Exit", 0);
}

Effect_CrossFade::~Effect_CrossFade() {
    kvLog("Effect_CrossFade::De-Constructor - Entry", 0);
    Effect_CrossFade::Destroy();
    kvLog("Effect_CrossFade::De-Constructor - Exit", 0);
}

HRESULT Effect_CrossFade::Init() {
    kvLog("Effect_CrossFade::Init - Entry", 0);
    // The picture is loaded before the state block because the begin block records m_pTexture as
    // stage 0's texture.
    HRESULT hr = LoadEffectPicture("qx_crossfade.jpg", 256, 512, &m_pTexture);
    if (FAILED(hr)) {
        kvLog("Effect_CrossFade::Init - Error loading texture", hr);
        return hr;
    }
    hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_CrossFade::Init - Error creating stateblock", hr);
        return hr;
    }
    // Managed and write-only: the quads are copied in once below and never read back.
    hr = g_d3d_device->CreateVertexBuffer(sizeof(kQuads), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_CrossFade::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    void* data = nullptr;
    hr = m_pVB->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        kvLog("Effect_CrossFade::Init - Error Locking vertex buffer", hr);
        return hr;
    }
    std::memcpy(data, kQuads, sizeof(kQuads));
    m_pVB->Unlock();
    kvLog("Effect_CrossFade::Init - Exit", 0);
    return 0;
}

HRESULT Effect_CrossFade::init_state_block() {
    kvLog("Effect_CrossFade::Init State Block - Entry", 0);
    using S = kvState;
    const S begin[] = {
        S::RenderState(D3DRS_CULLMODE, D3DCULL_NONE),
        S::RenderState(D3DRS_ALPHABLENDENABLE, TRUE),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        S::StageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
        S::Transform(D3DTS_VIEW, IdentityMatrix()),
        S::Transform(D3DTS_PROJECTION, IdentityMatrix()),
        S::Texture(0, m_pTexture),
        S::Fvf(kFvf),
    };
    // The end block undoes the begin block's cull, blend and alpha-stage changes and resets the
    // texture factor to opaque white, which the next frame's lower image depends on.
    const S end[] = {
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CCW),
        S::RenderState(D3DRS_ALPHABLENDENABLE, FALSE),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
        S::StageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
        S::RenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF),
    };
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device, {begin, &m_pBeginRender, {"Effect_CrossFade::Failure to init begin_render state block"}},
        {end, &m_pEndRender, {"Effect_CrossFade::Failure to init end_render state block"}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_CrossFade::Init State Block - Exit", 0);
    return 0;
}

void Effect_CrossFade::FadeStep(float time) {
    // The fade runs at 160 alpha steps per second of show time. Worked example from the start
    // (base 0, direction true): time 1.0 gives v 160, d 160, alpha 95. From about time 1.6, d
    // passes 255 and alpha holds at 0. Past time 1.875, v exceeds 300, the direction flips, the
    // base moves to v, and alpha climbs from 0 to 255 over about 1.6 s.
    const float v = 160.0f * time;
    // Once the hold after a fade has passed, the direction flips and a new fade starts.
    if (v > m_fFadeBase + 300.0f) {
        m_bFadeDirection = !m_bFadeDirection;
        m_fFadeBase = v;
    }
    const float d = v - m_fFadeBase;
    if (d > 255.0f)
        m_nAlpha = m_bFadeDirection ? 0 : 255;
    else
        m_nAlpha = m_bFadeDirection ? 255 - static_cast<DWORD>(d) : static_cast<DWORD>(d);
}

HRESULT Effect_CrossFade::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    FadeStep(time);
    m_pBeginRender->Apply();
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // On a failed clear the end block is still applied, so the device is left in the same state as
    // on success.
    if (FAILED(hr)) {
        kvLog("Effect_CrossFade::render - Failure to clear device.", hr);
        m_pEndRender->Apply();
        return hr;
    }
    device->SetStreamSource(0, m_pVB, 0, sizeof(TexVertex));
    // The lower image, opaque: the texture factor is still the scene's 0xFFFFFFFF.
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2);
    // Only the alpha byte is set, so alpha 95 gives 0x5F000000. Stage 0 takes its alpha from this
    // factor, so the upper image blends at that strength.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, m_nAlpha << 24);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    m_pEndRender->Apply();
    return hr;
}

bool Effect_CrossFade::MatchesName(const char* name) { return EffectNameMatches(name, "effect_crossfade"); }

void Effect_CrossFade::Destroy() {
    kvLog("Effect_CrossFade::Destroy - Entry", 0);
    kvRelease(m_pTexture);
    kvRelease(m_pVB);
    kvLog("Effect_CrossFade::Destroy - Exit", 0);
}
