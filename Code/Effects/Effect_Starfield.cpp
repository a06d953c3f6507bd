/*
 * Draws a field of white points rushing at a fixed camera. initalize_data scatters each star's x
 * and y and a random depth offset once, and MoveStars derives every star's depth and grey level
 * from the show time alone. copy_to_vb uploads the Star array unchanged as vertices, and Render
 * draws it as a point list between the recorded state blocks. Because depth is computed from time
 * rather than stepped, the picture does not drift with frame rate.
 */
#include "Code/Effects/Effect_Starfield.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <new>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9math.h"
#include "Platform/common/CrtRand.h"

namespace {

constexpr DWORD kStarFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Stars fly from z 110 towards the camera at z -10 and start again after z 0.
constexpr float kDepth = 110.0f;
constexpr float kSpeed = 60.0f;

// The Star array is copied byte for byte into the vertex buffer, so it must match the three floats
// and one colour of kStarFvf.
static_assert(sizeof(Effect_StarField::Star) == 16);

}  // namespace

Effect_StarField::Effect_StarField()
    : m_pVB(nullptr), m_pStars(nullptr), m_pOffsets(nullptr), m_nStars(kStars), m_nBufferSize(kStars * sizeof(Star)) {
    kvLog("Effect_StarField::Constructor - Entry", 0);
    kvLog("Effect_StarField::Constructor - Exit", 0);
}

Effect_StarField::~Effect_StarField() { Effect_StarField::Destroy(); }

bool Effect_StarField::MatchesName(const char* name) { return EffectNameMatches(name, "effect_starfield"); }

HRESULT Effect_StarField::Init() {
    kvLog("Effect_StarField::Init - Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_StarField::Init - Error creating stateblock", hr);
        return hr;
    }
    m_pStars = new (std::nothrow) Star[m_nStars]();
    m_pOffsets = new (std::nothrow) float[m_nStars]();
    if (!m_pStars || !m_pOffsets) {
        kvLog("Effect_StarField::Init - Error allocating memory", 0);
        return E_FAIL;
    }
    hr = g_d3d_device->CreateVertexBuffer(m_nBufferSize, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kStarFvf,
                                          D3DPOOL_DEFAULT, &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_StarField::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    initalize_data();
    kvLog("Effect_StarField::Init - Exit", 0);
    return 0;
}

// Scatters the stars. Reseeding the runtime's shared sequence here changes every later draw
// from it in the program, so the show differs from run to run.
void Effect_StarField::initalize_data() {
    kvLog("Effect_StarField:: initalize_data - entry", 0);
    crt_srand(GetTickCount());
    for (int i = 0; i < m_nStars; ++i) {
        Star& star = m_pStars[i];
        // x and y fall between -25 and 24.95 in steps of 0.05. Offsets are whole numbers from 0 to
        // 99 that spread the stars in depth, and the colour is overwritten by every MoveStars.
        star.x = static_cast<float>(crt_rand() % 1000 - 500) * 0.05f;
        star.y = static_cast<float>(crt_rand() % 1000 - 500) * 0.05f;
        m_pOffsets[i] = static_cast<float>(crt_rand() % 100);
        star.colour = 0xFFFFFFFF;
    }
    kvLog("Effect_StarField:: initalize_data - exit", 0);
}

HRESULT Effect_StarField::init_state_block() {
    kvLog("Effect_StarField:: init_state_block - entry", 0);
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0.0f, 0.0f, -10.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // A narrow 22.5-degree field of view from z -10 towards the origin. The view is recorded into
    // the block once rather than set each frame.
    D3DXMatrixPerspectiveFovLH(&projection, 0.3926991f, 1.0f, 1.0f, 1000.0f);
    using S = kvState;
    // Stage 0 takes its colour from the vertex diffuse. The end block points it back at the
    // texture and restores linear filtering.
    const S begin[] = {
        S::StageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE),
        S::SamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT),
        S::SamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT),
        S::Transform(D3DTS_VIEW, &view),
        S::Transform(D3DTS_PROJECTION, &projection),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
    };
    const S end[] = {
        S::StageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE),
        S::SamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR),
        S::SamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR),
    };
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device,
        {begin, &m_pBeginRender, {"Effect_StarField:: init_state_block - failed to create begin render block."}},
        {end, &m_pEndRender, {}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_StarField:: init_state_block - Exit", 0);
    return hr;
}

void Effect_StarField::MoveStars(float time) {
    const float travelled = kSpeed * time;
    for (int i = 0; i < m_nStars; ++i) {
        Star& star = m_pStars[i];
        // For non-negative time, fmod keeps the distance travelled below 110, so z runs from 110
        // down towards 0 and then jumps back. Example: at time 1 with offset 20, 80 is travelled,
        // z is 30 and the brightness is 225; a star at z 110 shows 145.
        star.z = kDepth - std::fmod(travelled + m_pOffsets[i], kDepth);
        int brightness = static_cast<int>(255.0f - star.z);
        if (brightness <= 10) brightness = 10;
        if (brightness >= 255) brightness = 255;
        const auto b = static_cast<DWORD>(brightness);
        star.colour = 0xFF000000 | b << 16 | b << 8 | b;
    }
}

HRESULT Effect_StarField::copy_to_vb() {
    void* target = nullptr;
    const HRESULT hr = m_pVB->Lock(0, 0, &target, D3DLOCK_DISCARD);
    if (FAILED(hr)) {
        kvLog("Effect_StarField:: copy to vb - Error Locking vertex buffer", hr);
        return hr;
    }
    std::memcpy(target, m_pStars, m_nBufferSize);
    m_pVB->Unlock();
    return 0;
}

HRESULT Effect_StarField::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    MoveStars(time);
    // A failed upload ends the frame before anything is cleared or drawn.
    HRESULT hr = copy_to_vb();
    if (FAILED(hr)) {
        kvLog("Effect_StarField:: failure in Render - to call update", hr);
        return hr;
    }
    m_pBeginRender->Apply();
    hr = device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_StarField::Render - Failure clearing device", hr);
        // The end block is still applied, so point filtering and the diffuse colour source are not
        // left set.
        m_pEndRender->Apply();
        return hr;
    }
    device->SetFVF(kStarFvf);
    device->SetStreamSource(0, m_pVB, 0, sizeof(Star));
    device->DrawPrimitive(D3DPT_POINTLIST, 0, static_cast<UINT>(m_nStars));
    m_pEndRender->Apply();
    return hr;
}

void Effect_StarField::Destroy() {
    kvLog("Effect_StarField::Destroy - Entry", 0);
    delete[] m_pStars;
    m_pStars = nullptr;
    delete[] m_pOffsets;
    m_pOffsets = nullptr;
    kvRelease(m_pVB);
    kvLog("Effect_StarField::Destroy - Exit", 0);
}
