/*
 * Draws a cube lattice of textured point sprites turning about the y axis. Init allocates the
 * lattice, creates the vertex buffer, then fills and uploads the lattice once. It loads the ball
 * texture before recording the state blocks, because the begin block captures the buffer and
 * texture pointers. Render applies the begin block, clears, sets a rotation from the time and
 * draws every point. Destroy releases the texture, the buffer and the lattice.
 */
#include "Code/Effects/Effect_VectorBalls.h"

#include <cstring>
#include <new>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9tex.h"

namespace {

// One full turn, 2 pi radians.
constexpr float kTurn = 6.2831855f;

// Float render states such as the point sizes take their value as the float's bit pattern in a
// DWORD; 1.0f becomes 0x3F800000.
DWORD FloatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

Effect_VectorBalls::Effect_VectorBalls() : m_pLattice(nullptr), m_pVB(nullptr), m_pTexture(nullptr) {
    kvLog("Effect_VectorBalls - Constructor - Entry", 0);
    kvLog("Effect_VectorBalls - Constructor - Exit", 0);
}

Effect_VectorBalls::~Effect_VectorBalls() {
    kvLog("Effect_VectorBalls - De-constructor - Entry", 0);
    Effect_VectorBalls::Destroy();
    kvLog("Effect_VectorBalls - De-constructor - Exit", 0);
}

bool Effect_VectorBalls::MatchesName(const char* name) {
    return EffectNameMatches(name, "effect_vector_balls");
}

void Effect_VectorBalls::Destroy() {
    kvLog("Effect_VectorBalls - Destroy - Entry", 0);
    kvRelease(m_pTexture);
    kvRelease(m_pVB);
    delete[] m_pLattice;
    m_pLattice = nullptr;
    kvLog("Effect_VectorBalls - Destroy - Exit", 0);
}

HRESULT Effect_VectorBalls::Init() {
    kvLog("Effect_VectorBalls - Init - Entry", 0);
    // The nothrow form of new yields null instead of throwing, and the check below turns that into
    // E_FAIL.
    m_pLattice = new (std::nothrow) Point[kBalls];
    if (!m_pLattice) {
        kvLog("Effect_VectorBalls::Init - Error allocating memory", E_FAIL);
        return E_FAIL;
    }
    // Managed pool, so the runtime keeps the contents that initialize_data writes only once.
    HRESULT hr = g_d3d_device->CreateVertexBuffer(kBufferBytes, D3DUSAGE_POINTS | D3DUSAGE_WRITEONLY,
                                                  D3DFVF_XYZ, D3DPOOL_MANAGED, &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_VectorBalls::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    // A lattice that fails to reach the buffer leaves the screen empty but the effect alive.
    initialize_data();

    hr = D3DXCreateTextureFromResourceExA(g_d3d_device, nullptr, "vball.png", 0, 0, 0, 0,
                                          D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                          D3DX_DEFAULT, 0, nullptr, nullptr, &m_pTexture);
    if (FAILED(hr)) {
        kvLog("Effect_VectorBalls::Init - Error creating Texture", hr);
        return hr;
    }
    hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_VectorBalls::Init - Error creating stateblock", hr);
        return hr;
    }
    kvLog("Effect_VectorBalls - Init - Exit", 0);
    return 0;
}

HRESULT Effect_VectorBalls::initialize_data() {
    kvLog("Effect_VectorBalls: Initialize Data - Entry", 0);
    int n = 0;
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            for (int k = 0; k < kSide; ++k) {
                // Each index runs from 0 to kSide - 1 and is shifted by 4, so index 4 sits at the
                // origin; point (i, j, k) lands at slot (i * kSide + j) * kSide + k.
                m_pLattice[n++] = {static_cast<float>(i - 4), static_cast<float>(j - 4),
                                   static_cast<float>(k - 4)};
            }
        }
    }
    const HRESULT hr = copy_to_vb();
    if (FAILED(hr)) kvLog("Effect_VectorBalls: Initialize Data - Failure to copy to vb", hr);
    return hr;
}

HRESULT Effect_VectorBalls::copy_to_vb() {
    kvLog("Effect_VectorBalls::copy_to_vb - Entry", 0);
    void* data = nullptr;
    // An offset and size of 0 lock the whole buffer.
    HRESULT hr = m_pVB->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        kvLog("Effect_VectorBalls::Error Locking vertex buffer", hr);
        return hr;
    }
    // The lattice is copied byte for byte; the points are then read with the D3DFVF_XYZ format and
    // a stride of sizeof(Point).
    std::memcpy(data, m_pLattice, kBufferBytes);
    hr = m_pVB->Unlock();
    if (FAILED(hr)) {
        kvLog("Effect_VectorBalls::Un-Locking vertex buffer", hr);
        return hr;
    }
    kvLog("Effect_VectorBalls::copy_to_vb - Exit", 0);
    return hr;
}

HRESULT Effect_VectorBalls::init_state_block() {
    kvLog("Effect_VectorBalls - Init_State_Block - Entry", 0);
    const D3DXVECTOR3 eye(0, 0, -12), at(0, 0, 0), up(0, 1, 0);
    // Kept in m_matView as well as recorded into the block; the eye is 12 units in front of the
    // origin.
    D3DXMatrixLookAtLH(&m_matView, &eye, &at, &up);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1.0f, 1.0f, 1000.0f);
    using S = kvState;
    const S begin[] = {
        S::RenderState(D3DRS_ZENABLE, TRUE),
        S::RenderState(D3DRS_ALPHATESTENABLE, TRUE),
        S::RenderState(D3DRS_ALPHAREF, 127),
        S::RenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL),
        S::RenderState(D3DRS_POINTSPRITEENABLE, TRUE),
        S::RenderState(D3DRS_POINTSCALEENABLE, TRUE),
        S::RenderState(D3DRS_POINTSIZE_MIN, FloatBits(0.0f)),
        S::RenderState(D3DRS_POINTSCALE_C, FloatBits(4.0f)),
        S::Fvf(D3DFVF_XYZ),
        S::Stream(0, m_pVB, sizeof(Point)),
        S::Texture(0, m_pTexture),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        S::SamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT),
        S::Transform(D3DTS_VIEW, &m_matView),
        S::Transform(D3DTS_PROJECTION, &projection),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
    };
    // The end block resets only the states listed here; the stream, FVF, texture and transforms
    // stay as the begin block left them.
    const S end[] = {
        S::RenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS),
        S::RenderState(D3DRS_ALPHAREF, 0),
        S::RenderState(D3DRS_ZENABLE, FALSE),
        S::RenderState(D3DRS_ALPHATESTENABLE, FALSE),
        S::RenderState(D3DRS_POINTSPRITEENABLE, FALSE),
        S::RenderState(D3DRS_POINTSCALEENABLE, FALSE),
        S::RenderState(D3DRS_POINTSIZE_MIN, FloatBits(1.0f)),
        S::RenderState(D3DRS_POINTSCALE_C, FloatBits(1.0f)),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
        S::SamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE),
    };
    return kvRecordStateBlocks(g_d3d_device,
                               {begin, &m_pBeginRender, {"Effect_VectorBalls: Failure creating begin render state block"}},
                               {end, &m_pEndRender, {"Effect_VectorBalls: Failure creating begin end state block"}});
}

HRESULT Effect_VectorBalls::Render(float time, int /*param*/) {
    m_pBeginRender->Apply();
    const HRESULT hr = g_d3d_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_VectorBalls - Render - Failure to clear device", hr);
        m_pEndRender->Apply();
        return hr;
    }
    // One reduction only: past two turns the angle stays above a turn, which draws the same.
    float angle = time * 0.5f;
    // Example: at time 20 the angle is 10, which is reduced once to about 3.72 radians.
    if (angle > kTurn) angle -= kTurn;
    D3DXMATRIX world;
    D3DXMatrixRotationY(&world, angle);
    g_d3d_device->SetTransform(D3DTS_WORLD, &world);
    // One point primitive for each lattice point, kBalls of them in all.
    g_d3d_device->DrawPrimitive(D3DPT_POINTLIST, 0, kBalls);
    m_pEndRender->Apply();
    return hr;
}
