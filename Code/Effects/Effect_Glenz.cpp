/*
 * Draws two nested meshes turning together with see-through blending. Init records the begin and
 * end blocks, sets the view and loads both meshes. Each Render sets view and world, clears to
 * light grey, and draws the inner mesh with clockwise culling and the outer one with
 * counter-clockwise culling.
 */
#include "Code/Effects/Effect_Glenz.h"

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"

Effect_Glenz::Effect_Glenz() {
    kvLog("Effect_Glenz::Constructor Entry", 0);
    kvLog("Effect_Glenz::Constructor Exit", 0);
}

Effect_Glenz::~Effect_Glenz() {
    kvLog("Effect_Glenz::Deconstructor Entry", 0);
    Effect_Glenz::Destroy();
    kvLog("Effect_Glenz::Deconstructor Exit", 0);
}

bool Effect_Glenz::MatchesName(const char* name) { return EffectNameMatches(name, "effect_glenz"); }

void Effect_Glenz::Destroy() {
    kvLog("Effect_Glenz::Destroy - Entry", 0);
    // Releases both meshes; the destructor also calls Destroy.
    m_outer.Release();
    m_inner.Release();
}

HRESULT Effect_Glenz::Init() {
    kvLog("Effect_Glenz::Init - Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_Glenz::Init - Error creating stateblock", hr);
        return hr;
    }
    m_fAngle = 0.0f;
    // The same view from z -12 that the begin block records; Render sets it again each frame.
    m_matView = MeshEffectView(0, 0, -12);
    hr = m_outer.Create(&g_d3d_device, "glenz_outer.x");
    if (FAILED(hr)) {
        kvLog("Effect_Glenz::Init - Error loading Cube2.x", hr);
        return hr;
    }
    hr = m_inner.Create(&g_d3d_device, "glenz_inner.x");
    if (FAILED(hr)) {
        kvLog("Effect_Glenz::Init - Error loading Cube2_inner.x", hr);
        return hr;
    }
    kvLog("Effect_Glenz::Init - Exit", 0);
    return 0;
}

HRESULT Effect_Glenz::init_state_block() {
    kvLog("Effect_Glenz::Init State Block - Entry", 0);
    const D3DXMATRIX view = MeshEffectView(0, 0, -12);
    const D3DXMATRIX projection = MeshEffectProjection();
    using S = kvState;
    // No depth test: the faces blend in drawing order, with the base state's source-alpha
    // factors and the materials' diffuse alpha.
    const S begin[] = {
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CW),
        S::RenderState(D3DRS_ALPHABLENDENABLE, TRUE),
        S::RenderState(D3DRS_LIGHTING, TRUE),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2),
        S::StageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2),
        S::Transform(D3DTS_VIEW, &view),
        S::Transform(D3DTS_PROJECTION, &projection),
    };
    // The cull mode is left to the frame, which ends counter-clockwise, the level's value.
    const S end[] = {
        S::RenderState(D3DRS_ALPHABLENDENABLE, FALSE),
        S::RenderState(D3DRS_LIGHTING, FALSE),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
        S::StageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1),
    };
    // The begin block sets clockwise culling, blending and lighting and makes stage 0's colour and
    // alpha take argument 2. The end block undoes all of these except the cull.
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device, {begin, &m_pBeginRender, {"Effect_Glenz ::Init - Error creating initial render stateblock"}},
        {end, &m_pEndRender, {"Effect_Glenz ::Init - Error creating end render stateblock"}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_Glenz::Init State Block - Exit", 0);
    return hr;
}

HRESULT Effect_Glenz::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    m_pBeginRender->Apply();
    device->SetTransform(D3DTS_VIEW, &m_matView);
    m_fAngle = 2.0f * time;
    D3DXMATRIX world;
    // All three angles move at 2 radians per second, so the solid returns to its start every pi
    // seconds, about 3.1 s.
    D3DXMatrixRotationYawPitchRoll(&world, m_fAngle, m_fAngle, m_fAngle);
    device->SetTransform(D3DTS_WORLD, &world);
    // The grey background shows through where the faces blend; a failed clear still applies the
    // end block.
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00C0C0C0, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Glenz - render - failed to clear device.", hr);
        m_pEndRender->Apply();
        return hr;
    }
    // The inner solid's far side first (its clockwise faces culled), then the outer solid's
    // near side over it.
    m_inner.Draw();
    // The cull mode changes only between the two draws, so the inner draw keeps the block's
    // clockwise cull.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_outer.Draw();
    m_pEndRender->Apply();
    return hr;
}
