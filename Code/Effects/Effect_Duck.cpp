/*
 * Draws a loaded duck model circling the origin. Init records the lit-mesh begin and end blocks,
 * sets the view and loads the model. Each Render applies the begin block, sets world and view,
 * clears to black and draws.
 */
#include "Code/Effects/Effect_Duck.h"

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"

Effect_Duck::Effect_Duck() {
    kvLog("Effect_Duck::Constructor - Entry", 0);
    kvLog("Effect_Duck::Constructor - Exit", 0);
}

Effect_Duck::~Effect_Duck() {
    kvLog("Effect_Duck::De-Constructor - Entry", 0);
    Effect_Duck::Destroy();
    kvLog("Effect_Duck::De-Constructor - Exit", 0);
}

bool Effect_Duck::MatchesName(const char* name) { return EffectNameMatches(name, "effect_duck"); }

void Effect_Duck::Destroy() {
    kvLog("Effect_Duck::Destroy - Entry", 0);
    // Releases the model's resources; the destructor also calls Destroy.
    m_model.Release();
    kvLog("Effect_Duck::Destroy - Exit", 0);
}

HRESULT Effect_Duck::Init() {
    kvLog("Effect_Duck::Init - Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_Duck::Init - Error creating stateblocks", hr);
        return hr;
    }
    m_fAngle = 0.0f;
    // A view from z -35, farther than the block's -10 placeholder; Render sets it again every
    // frame.
    m_matView = MeshEffectView(0, 0, -35);
    hr = m_model.Create(&g_d3d_device, "duck.x");
    if (FAILED(hr)) {
        kvLog("Effect_Duck::Init - Error loading duck.x", hr);
        return hr;
    }
    kvLog("Effect_Duck::Init - Exit", 0);
    return hr;
}

HRESULT Effect_Duck::init_state_block() {
    kvLog("Effect_Duck::init_state_block - Entry", 0);
    // The block's view is a placeholder: every frame sets the farther one.
    const LitMeshStates states(-10, nullptr);
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device, {states.Begin(), &m_pBeginRender, {"Effect_Duck::failure to create begin render state block"}},
        {states.End(), &m_pEndRender, {"Effect_Duck::failure to create end render state block"}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_Duck::init_state_block - Exit", 0);
    return hr;
}

HRESULT Effect_Duck::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    m_pBeginRender->Apply();
    // Translation first, then the turn: the duck circles the origin at radius 10, always
    // facing along its path.
    m_fAngle = 3.0f * time;
    D3DXMATRIX translation, rotation, world;
    D3DXMatrixTranslation(&translation, 0, 0, -10);
    D3DXMatrixRotationY(&rotation, m_fAngle);
    D3DXMatrixMultiply(&world, &translation, &rotation);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &m_matView);
    // The clear comes after the transforms are set; a failed clear still applies the end block
    // before returning.
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Duck::Render - failed to render scene", hr);
        m_pEndRender->Apply();
        return hr;
    }
    m_model.Draw();
    m_pEndRender->Apply();
    return 0;
}
