/*
 * Draws the bouncing ball effect. Init records the lit mesh state blocks and loads the ball model,
 * and each Render applies the begin block, sets the world matrix computed from the time, clears
 * colour and depth, draws the model and applies the end block. The end block is applied on the
 * failure path too, so a failed clear does not leave the level drawing with the effect's states.
 */
#include "Code/Effects/Effect_Amiga_Ball.h"

#include <cmath>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"

Effect_Amiga_Ball::Effect_Amiga_Ball() { kvLog("Effect_Amiga_Ball::Constructor", 0); }

Effect_Amiga_Ball::~Effect_Amiga_Ball() {
    kvLog("Effect_Amiga_Ball::De-Constructor - Entry", 0);
    // The qualified call runs this class's own Destroy; the header's promise that a second call
    // does nothing makes an earlier explicit Destroy harmless.
    Effect_Amiga_Ball::Destroy();
    kvLog("Effect_Amiga_Ball::De-Constructor - Exit", 0);
}

bool Effect_Amiga_Ball::MatchesName(const char* name) {
    return EffectNameMatches(name, "effect_amiga_ball");
}

void Effect_Amiga_Ball::Destroy() {
    kvLog("Effect_Amiga_Ball::Destroy - Entry", 0);
    m_model.Release();
    kvLog("Effect_Amiga_Ball::Destroy - Exit", 0);
}

HRESULT Effect_Amiga_Ball::Init() {
    kvLog("Effect_Amiga_Ball::Init - Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_Amiga_Ball::Init - Error creating stateblock", hr);
        return hr;
    }
    hr = m_model.Create(&g_d3d_device, "amiga.x");
    if (FAILED(hr)) {
        kvLog("Effect_Amiga_Ball::Init - Failure creating qx model!", hr);
        return hr;
    }
    kvLog("Effect_Amiga_Ball::Init - Exit", 0);
    return hr;
}

HRESULT Effect_Amiga_Ball::init_state_block() {
    kvLog("Effect_Amiga_Ball::init_state_block - Entry", 0);
    // Camera at z = -4.2 looking at the origin, no light; states lives until both blocks are
    // recorded.
    const LitMeshStates states(-4.2f, nullptr);
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device,
        {states.Begin(), &m_pBeginRender,
         {"Effect_Amiga_Ball::init_state_block - Failure to allocate begin_render state block!"}},
        {states.End(), &m_pEndRender,
         {"Effect_Amiga_Ball::init_state_block - Failure to allocate end_render state block!"}});
    return hr;
}

D3DXMATRIX Effect_Amiga_Ball::WorldAt(float time) {
    // A triangle wave across the screen (4.8 s a round trip) and |cos| bounces (pi s each),
    // both between -1.2 and 1.2, while the ball spins about y and x.
    const float a = 2.0f * time;
    D3DXMATRIX spinY, spinX, move, spin, world;
    D3DXMatrixRotationY(&spinY, a);
    D3DXMatrixRotationX(&spinX, a);
    // Worked: x at t = 0 is 1.2 - 2.4 = -1.2 (left wall), at t = 2.4 it is 1.2 (right wall), and
    // at 4.8 it wraps back to -1.2. y at t = 0 is 2.4 - 1.2 = 1.2 and at t = pi/2 is -1.2.
    D3DXMatrixTranslation(&move, 1.2f - std::fabs(2.4f - std::fmod(time, 4.8f)),
                          std::fabs(2.4f * std::cos(time)) - 1.2f, 0);
    // With D3DX row vectors, spinY * spinX * move turns the ball about y, then x, then moves it,
    // so it spins about its own centre.
    D3DXMatrixMultiply(&spin, &spinY, &spinX);
    D3DXMatrixMultiply(&world, &spin, &move);
    return world;
}

HRESULT Effect_Amiga_Ball::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    m_pBeginRender->Apply();
    const D3DXMATRIX world = WorldAt(time);
    device->SetTransform(D3DTS_WORLD, &world);
    // Depth is cleared as well because the begin block turns depth testing and writing on for the
    // model.
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Amiga_Ball::render - Failure to clear device.", hr);
        m_pEndRender->Apply();
        return hr;
    }
    m_model.Draw();
    m_pEndRender->Apply();
    return hr;
}
