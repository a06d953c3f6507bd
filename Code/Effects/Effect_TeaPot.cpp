/*
 * Shows the teapot.x mesh turning under one directional light. Init records a begin and an end
 * state block that carry the light, then loads the model. Render uses both blocks, so it relies on
 * Init having succeeded. Each frame applies the begin block, sets a world rotation from the time
 * and the view fixed in Init, clears, draws and applies the end block.
 */
#include "Code/Effects/Effect_TeaPot.h"

#include <cmath>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"

Effect_TeaPot::Effect_TeaPot() {
    kvLog("Effect_TeaPot::Constructor - Entry", 0);
    kvLog("Effect_TeaPot::Constructor - Exit", 0);
}

Effect_TeaPot::~Effect_TeaPot() {
    kvLog("Effect_TeaPot::De-Constructor - Entry", 0);
    // Qualified, so this class's own Destroy runs and releases the model.
    Effect_TeaPot::Destroy();
    kvLog("Effect_TeaPot::De-Constructor - Exit", 0);
}

bool Effect_TeaPot::MatchesName(const char* name) { return EffectNameMatches(name, "effect_teapot"); }

void Effect_TeaPot::Destroy() {
    kvLog("Effect_TeaPot::Destroy - Entry", 0);
    m_model.Release();
    kvLog("Effect_TeaPot::Destroy - Exit", 0);
}

HRESULT Effect_TeaPot::Init() {
    kvLog("Effect_TeaPot::Init - Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_Teapot::Init - Error creating stateblock", hr);
        return hr;
    }
    m_matView = MeshEffectView(0, 0, -10);
    hr = m_model.Create(&g_d3d_device, "teapot.x");
    if (FAILED(hr)) kvLog("Effect_Teapot::Init - Error loading teapot.x", hr);
    return hr;
}

HRESULT Effect_TeaPot::init_state_block() {
    kvLog("Effect_TeaPot::Init State Block - Entry", 0);
    IDirect3DDevice9* device = g_d3d_device;

    // One white light from above, in front and a little to the left; the position plays no
    // part for a directional light. The range is the largest a light may have.
    m_light = D3DLIGHT9{};
    m_light.Type = D3DLIGHT_DIRECTIONAL;
    m_light.Diffuse = {1, 1, 1, 0};
    m_light.Specular = {0, 0, 0, 0};
    m_light.Ambient = {0.3f, 0.3f, 0.3f, 0};
    m_light.Position = {-0.3f, 1, -1};
    // (0.3, -1, 1) has length about 1.446, so the normalised direction is about (0.21, -0.69,
    // 0.69).
    const D3DXVECTOR3 towards(0.3f, -1, 1);
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &towards);
    m_light.Direction = direction;
    m_light.Range = std::sqrt(3.4028234663852886e38f);

    const LitMeshStates states(-10, &m_light);
    const HRESULT hr = kvRecordStateBlocks(
        device,
        {states.Begin(), &m_pBeginRender, {"Effect_TeaPost::Init State Block - failure to create begin render block"}},
        {states.End(), &m_pEndRender, {}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_TeaPot::Init State Block - Exit", 0);
    return hr;
}

HRESULT Effect_TeaPot::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    m_pBeginRender->Apply();
    D3DXMATRIX world;
    // Yaw and pitch both equal the time in radians, so the pot makes a full turn on each axis
    // about every 6.28 seconds.
    D3DXMatrixRotationYawPitchRoll(&world, time, time, 0);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &m_matView);
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Teapot:: - Render:: Failure clearing device", hr);
        // The end block is applied on the failure path as well, so the begin block's states are
        // undone even when nothing is drawn.
        m_pEndRender->Apply();
        return hr;
    }
    m_model.Draw();
    m_pEndRender->Apply();
    return 0;
}
