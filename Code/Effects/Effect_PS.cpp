/*
 * Wraps one particle-engine state as an effect. Init builds the state from the program bytes given
 * at construction, records the begin and end state blocks, loads the particle texture, creates a
 * dynamic point vertex buffer of kBatch vertices and checks the device caps. Render advances the
 * engine to the given time, sets up blending, texture and stream, and hands the buffer to
 * QXPE_VertexCopy; this file issues no DrawPrimitive itself. Destroy frees the engine state and
 * the Direct3D objects, and the destructor calls it again.
 */
#include "Code/Effects/Effect_PS.h"

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9math.h"
#include "Platform/d3dx/d3dx9tex.h"

namespace {

constexpr DWORD kParticleFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

}  // namespace

Effect_PS::Effect_PS(const char* textureName, const char* nameString, const BYTE* program,
                     std::size_t programSize)
    : m_pVB(nullptr),
      m_pParticleTexture(nullptr),
      m_szTextureName(textureName),
      m_szName(nameString),
      m_pState(nullptr),
      m_pProgram(program),
      m_nProgramSize(programSize) {
    kvLog("Effect_PS::Constructor - Entry", 0);
    m_pBeginRender = nullptr;
    m_pEndRender = nullptr;
    kvLog("Effect_PS::Constructor - Exit", 0);
}

Effect_PS::~Effect_PS() {
    kvLog("Effect_PS::De-Constructor - Entry", 0);
    Effect_PS::Destroy();
    kvLog("Effect_PS::De-Constructor - Exit", 0);
}

HRESULT Effect_PS::Init() {
    kvLog("Effect_PS::Init - Entry", 0);
    // The top particle is born here and its init runs at time 0.
    m_pState = QXPE_CreateState(m_pProgram, m_nProgramSize);
    // A null state ends Init before any Direct3D object is made. A failure at any later step
    // returns at once and leaves the objects already made for Destroy to release.
    if (!m_pState) {
        kvLog("Effect_PS::Init - Failure to create QXPE_state instance", 0);
        return E_FAIL;
    }
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_PS::Init - Error creating stateblock", hr);
        return hr;
    }
    // With a null module handle, D3DX looks the resource up in the executable that started the
    // process.
    hr =
        D3DXCreateTextureFromResourceA(g_d3d_device, nullptr, m_szTextureName, &m_pParticleTexture);
    if (FAILED(hr)) {
        kvLog("Effect_PS::Init - Error creating texture", hr);
        return hr;
    }
    // D3DUSAGE_POINTS marks the buffer for point primitives, and DYNAMIC lets it be rewritten
    // every frame; its size is kBatch times the engine's vertex size.
    hr = g_d3d_device->CreateVertexBuffer(kBatch * sizeof(QXPE_vertex),
                                          D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_POINTS,
                                          kParticleFvf, D3DPOOL_DEFAULT, &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_PS::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    hr = initialize_data();
    if (FAILED(hr)) {
        kvLog("Effect_PS::Init - Failure initalizing data", hr);
        return hr;
    }
    kvLog("Effect_PS::Init - Exit", 0);
    return 0;
}

// Only checks that the device answers a capability query.
HRESULT Effect_PS::initialize_data() {
    kvLog("Effect_PS::initialize_data - Entry", 0);
    D3DCAPS9 caps;
    const HRESULT hr = g_d3d_device->GetDeviceCaps(&caps);
    if (FAILED(hr)) {
        kvLog("Effect_PS::initalize_data - Failed to GetCaps", hr);
        return hr;
    }
    kvLog("Effect_PS::initialize_data - Exit", 0);
    return 0;
}

HRESULT Effect_PS::init_state_block() {
    kvLog("Effect_PS::Init state block - Entry", 0);
    // The particles are seen from (0, 0, -10) looking at the origin, 45 degrees wide.
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0.0f, 0.0f, -10.0f), target(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    // The aspect ratio of 1 matches the square target, and depths from 1 to 1000 are kept.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 1.0f, 1.0f, 1000.0f);
    using S = kvState;
    const S begin[] = {
        S::RenderState(D3DRS_ALPHABLENDENABLE, TRUE),
        S::RenderState(D3DRS_DESTBLEND, D3DBLEND_ONE),
        S::StageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        S::RenderState(D3DRS_POINTSPRITEENABLE, TRUE),
        S::RenderState(D3DRS_POINTSCALEENABLE, TRUE),
        S::Transform(D3DTS_VIEW, &view),
        S::Transform(D3DTS_PROJECTION, &projection),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
    };
    // Puts back the usual inverse-source-alpha factor and switches blending, point scaling and
    // point sprites off; the transforms stay as the begin block set them.
    const S end[] = {
        S::RenderState(D3DRS_ALPHABLENDENABLE, FALSE),
        S::RenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA),
        S::StageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
        S::RenderState(D3DRS_POINTSCALEENABLE, FALSE),
        S::RenderState(D3DRS_POINTSPRITEENABLE, FALSE),
    };
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device, {begin, &m_pBeginRender, {"Effect_PS::Init state block - failure creating begin render state"}},
        {end, &m_pEndRender, {}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_PS::Init state block - Exit", 0);
    return 0;
}

HRESULT Effect_PS::Render(float time, int /*param*/) {
    // Any missing piece gives E_FAIL without touching the device. Destroy nulls m_pState, so this
    // check also stops Render from running after Destroy.
    if (!m_pState || !m_pBeginRender || !m_pEndRender || !m_pVB) return E_FAIL;
    // Only -1 from the heartbeat counts as failure. The engine is advanced before any device state
    // changes, so a failure here leaves the device untouched.
    if (QXPE_HeartBeat(m_pState, time) == -1) {
        kvLog("Effect_PS::Render - QXPE_HeartBeat() failure.", 0);
        return E_FAIL;
    }
    IDirect3DDevice9* device = g_d3d_device;
    m_pBeginRender->Apply();
    HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_PS::render - Failure to clear device", hr);
        m_pEndRender->Apply();
        return hr;
    }
    device->SetTexture(0, m_pParticleTexture);
    device->SetStreamSource(0, m_pVB, 0, sizeof(QXPE_vertex));
    device->SetFVF(kParticleFvf);
    // The engine receives the buffer and the batch size of 512, and its result decides success;
    // the end block is applied on both paths.
    hr = QXPE_VertexCopy(m_pState, m_pVB, kBatch);
    if (FAILED(hr)) {
        kvLog("Effect_PS::Render - QXPE_VertexCopy() failure.", hr);
        m_pEndRender->Apply();
        return hr;
    }
    m_pEndRender->Apply();
    return 0;
}

bool Effect_PS::MatchesName(const char* name) { return EffectNameMatches(name, m_szName); }

void Effect_PS::Destroy() {
    kvLog("Effect_PS::Destroy Entry", 0);
    if (m_pState) {
        // Nulling the pointer after freeing means the destructor's second Destroy, or a later
        // Render, does not use the freed state.
        QXPE_FreeState(m_pState);
        m_pState = nullptr;
    }
    kvRelease(m_pVB);
    kvRelease(m_pParticleTexture);
    kvLog("Effect_PS::Destroy Exit", 0);
}
