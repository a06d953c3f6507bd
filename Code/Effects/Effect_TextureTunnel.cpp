/*
 * Draws tunnel.x as a lit tube seen from a moving camera. Init records the state blocks first and
 * then loads the model. The begin block fixes the projection, an identity world and lighting, and
 * the end block only turns lighting off. Render changes just the view each frame, taking it from
 * ViewAt, then clears and draws.
 */
#include "Code/Effects/Effect_TextureTunnel.h"

#include <cmath>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"

Effect_TextureTunnel::Effect_TextureTunnel() { kvLog("Effect_TextureTunnel::Constructor", 0); }

Effect_TextureTunnel::~Effect_TextureTunnel() {
    kvLog("Effect_TextureTunnel::De-Constructor - Entry", 0);
    // Qualified, so this class's own Destroy runs and releases the model.
    Effect_TextureTunnel::Destroy();
    kvLog("Effect_TextureTunnel::De-Constructor - Exit", 0);
}

bool Effect_TextureTunnel::MatchesName(const char* name) {
    return EffectNameMatches(name, "effect_texturetunnel");
}

void Effect_TextureTunnel::Destroy() {
    kvLog("Effect_TextureTunnel::Destroy - Entry", 0);
    m_model.Release();
    kvLog("Effect_TextureTunnel::Destroy - Exit", 0);
}

HRESULT Effect_TextureTunnel::Init() {
    kvLog("Effect_TextureTunnel::Init - Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_TextureTunnel::Init - Error creating stateblock", hr);
        return hr;
    }
    hr = m_model.Create(&g_d3d_device, "tunnel.x");
    if (FAILED(hr)) {
        kvLog("Effect_TextureTunnel::Init - Failure creating qx model!", hr);
        return hr;
    }
    kvLog("Effect_TextureTunnel::Init - Exit", 0);
    return hr;
}

HRESULT Effect_TextureTunnel::init_state_block() {
    kvLog("Effect_TextureTunnel::init_state_block - Entry", 0);
    // Computed once here; all camera motion lives in the view matrix that Render sets.
    const D3DXMATRIX projection = MeshEffectProjection();
    using S = kvState;
    const S begin[] = {
        S::Transform(D3DTS_PROJECTION, &projection),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
        S::RenderState(D3DRS_LIGHTING, TRUE),
    };
    const S end[] = {S::RenderState(D3DRS_LIGHTING, FALSE)};
    return kvRecordStateBlocks(
        g_d3d_device,
        {begin, &m_pBeginRender,
         {"Effect_TextureTunnel::init_state_block - Failure to allocate begin_render state block!"}},
        {end, &m_pEndRender, {"Effect_TextureTunnel::init_state_block - Failure to allocate end_render state block!"}});
}

D3DXMATRIX Effect_TextureTunnel::ViewAt(float time) {
    // The eye swings along the tube between z = -300 and 300 (2 pi s a round trip), looking
    // down it, and the view turns slowly about all three axes.
    const float s = time - 2.0f;
    const D3DXVECTOR3 eye(10, 0, 300 * std::sin(s)), at(0, 0, -500), up(0, 1, 0);
    D3DXMATRIX look, turn, view;
    D3DXMatrixLookAtLH(&look, &eye, &at, &up);
    D3DXMatrixRotationYawPitchRoll(&turn, 0.25f * s, 0.25f * s, 0.25f * std::cos(s));
    // Multiplying look by turn rotates the finished camera space, so the picture turns about the
    // eye instead of moving the eye off its path.
    D3DXMatrixMultiply(&view, &look, &turn);
    return view;
}

HRESULT Effect_TextureTunnel::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    m_pBeginRender->Apply();
    const D3DXMATRIX view = ViewAt(time);
    // World and projection stay as the begin block set them.
    device->SetTransform(D3DTS_VIEW, &view);
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_TextureTunnel::render - Failure to clear device.", hr);
        m_pEndRender->Apply();
        return hr;
    }
    m_model.Draw();
    m_pEndRender->Apply();
    return hr;
}
