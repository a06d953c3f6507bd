/*
 * Draws a full-screen fade to black over whatever the frame already holds. Init records two state
 * blocks: one sets up unculled, alpha-blended drawing with identity transforms and alpha taken
 * from the texture factor, and one restores those states. It then copies a four-vertex clip-space
 * quad into a vertex buffer. Render applies the first block, sets the texture factor from
 * FadeColour, draws the quad and applies the second block, so nothing is drawn until Init has
 * succeeded. Destroy releases the three device objects and clears each pointer, so it can run
 * again from the destructor.
 */
#include "Code/BSP/qxBlackout.h"

#include <cstring>

#include "Code/BSP/LevelPlatform.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9math.h"

namespace {

// The layout must match kFadeFvf, position then diffuse colour: 16 bytes a vertex, so four
// vertices give the asserted 64.
struct FadeVertex {
    float x, y, z;
    D3DCOLOR colour;
};

constexpr DWORD kFadeFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// A strip over the whole clip space; black, the alpha comes from the texture factor.
constexpr FadeVertex kFadeQuad[4] = {
    {-1.0f, -1.0f, 0.0f, 0x00000000},
    {1.0f, -1.0f, 0.0f, 0x00000000},
    {-1.0f, 1.0f, 0.0f, 0x00000000},
    {1.0f, 1.0f, 0.0f, 0x00000000},
};
// Fixes the size that both CreateVertexBuffer and the memcpy in Init use.
static_assert(sizeof(kFadeQuad) == 64);

// Clearing after Release makes a second call do nothing.
template <typename T>
void ReleaseAndClear(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace

// Null pointers make Render refuse and Destroy skip until Init has filled them.
qxBlackout::qxBlackout() : m_pVB(nullptr), m_pBeginRender(nullptr), m_pEndRender(nullptr) {}

qxBlackout::~qxBlackout() {
    kvLog("qxBlackout de-constructor - Entry", 0);
    Destroy();
    kvLog("qxBlackout de-constructor - Exit", 0);
}

HRESULT qxBlackout::Init() {
    kvLog("qxBlackout::Init - Entry", 0);
    HRESULT hr = Init_State_block();
    if (FAILED(hr)) {
        kvLog("qxBlackout::Init - Error creating stateblock", hr);
        return hr;
    }
    hr = g_d3d_device->CreateVertexBuffer(sizeof(kFadeQuad), D3DUSAGE_WRITEONLY, kFadeFvf, D3DPOOL_DEFAULT, &m_pVB,
                                          nullptr);
    if (FAILED(hr)) {
        kvLog("qxBlackout::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    void* target = nullptr;
    // A size of 0 locks the whole buffer, which receives the quad once.
    hr = m_pVB->Lock(0, 0, &target, 0);
    if (FAILED(hr)) {
        kvLog("qxBlackout::Init - Error locking vertex buffer", hr);
        return hr;
    }
    std::memcpy(target, kFadeQuad, sizeof(kFadeQuad));
    hr = m_pVB->Unlock();
    if (FAILED(hr)) {
        kvLog("qxBlackout::Init - Error unocking vertex buffer", hr);
        return hr;
    }
    kvLog("qxBlackout::Init - Exit", 0);
    return 0;
}

HRESULT qxBlackout::Init_State_block() {
    kvLog("qxBlackout::Init_State_block - Entry", 0);
    using S = kvState;
    // Identity world, view and projection make the quad's ±1 corners cover the viewport directly.
    // Culling is off, so the strip's winding does not matter.
    const S begin[] = {
        S::RenderState(D3DRS_CULLMODE, D3DCULL_NONE),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        S::StageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR),
        S::StageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE),
        S::RenderState(D3DRS_ALPHABLENDENABLE, TRUE),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
        S::Transform(D3DTS_VIEW, IdentityMatrix()),
        S::Transform(D3DTS_PROJECTION, IdentityMatrix()),
    };
    // Puts back the cull, stage 0 and blend values the base state table sets. The transforms are
    // left as identity.
    const S end[] = {
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CCW),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
        S::StageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
        S::StageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE),
        S::RenderState(D3DRS_ALPHABLENDENABLE, FALSE),
    };
    // Both failed ends log the same line.
    const kvEndFailure failed{"qxBlackout::Init_state_block = begin render state failed creation"};
    const HRESULT hr = kvRecordStateBlocks(g_d3d_device, {begin, &m_pBeginRender, failed}, {end, &m_pEndRender, failed});
    if (FAILED(hr)) return hr;
    kvLog("qxBlackout::Init_State_block - Exit", 0);
    return hr;
}

// Traced for length 10 and t 5: 5·255/10 = 127.5, truncated to 127, gives 0x7F000000. Alpha stays
// in 0..254 below full length. The division is reached only when 0 < t < length, so length is
// positive there.
D3DCOLOR qxBlackout::FadeColour(float t, int length) {
    if (t >= static_cast<float>(length)) return 0xFF000000;
    // Before the fade starts nothing is darkened.
    if (t <= 0.0f) return 0x00000000;
    const auto alpha = static_cast<DWORD>(t * 255.0f / static_cast<float>(length));
    return alpha << 24;
}

HRESULT qxBlackout::Render(float t, int length) {
    IDirect3DDevice9* device = g_d3d_device;
    // Without the objects Init makes there is nothing to draw with; the frame stays as it is.
    if (!m_pVB || !m_pBeginRender || !m_pEndRender) return E_FAIL;

    m_pBeginRender->Apply();
    // The vertices are black, and the begin block makes stage 0 alpha come from this factor. The
    // source and destination blend factors from the base state then darken the frame by that
    // alpha.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, FadeColour(t, length));
    device->SetFVF(kFadeFvf);
    // Each failure path still applies the end block, so the states the block changed are put back
    // before returning.
    HRESULT hr = device->SetStreamSource(0, m_pVB, 0, sizeof(FadeVertex));
    if (FAILED(hr)) {
        kvLog("qxBlackout::Render - SetRenderState", hr);
        m_pEndRender->Apply();
        return hr;
    }
    // Four strip vertices make two triangles.
    hr = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    if (FAILED(hr)) {
        kvLog("qxBlackout::Render - DrawPrimitive", hr);
        m_pEndRender->Apply();
        return hr;
    }
    // Restores the texture factor to the 0xFFFFFFFF the base state sets.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    m_pEndRender->Apply();
    return 0;
}

void qxBlackout::Destroy() {
    kvLog("qxBlackout::Destroy - Entry", 0);
    ReleaseAndClear(m_pVB);
    ReleaseAndClear(m_pBeginRender);
    ReleaseAndClear(m_pEndRender);
    kvLog("qxBlackout::Destroy - Exit", 0);
}
