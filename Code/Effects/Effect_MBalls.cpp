/*
 * Runs the metaball effect on the CPU side. The constructor gives each ball a random velocity.
 * Render steps the balls on a fixed show-time clock, asks MetaballSurface to rebuild its
 * triangles, copies them into a vertex buffer sized at construction and draws them between two
 * recorded state blocks. Init must run before Render, because Render uses the vertex buffer and
 * both state blocks without checking them.
 */
#include "Code/Effects/Effect_MBalls.h"

#include <cstdint>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9math.h"
#include "Platform/common/CrtRand.h"

namespace {

constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct ColouredVertex {
    float x, y, z;
    DWORD colour;
};
static_assert(sizeof(ColouredVertex) == 16, "the vertex buffer's stride");

// Balls move at most once per this many seconds of show time.
constexpr float kStepSeconds = 0.03f;

}  // namespace

Effect_MBall::Effect_MBall(int vertexLimit) : m_surface(vertexLimit), m_vertexLimit(vertexLimit) {
    kvTrace("Entry:", __FILE__, "Effect_MBall", __LINE__);
    for (MBallBall& ball : m_balls) {
        ball.x = ball.y = ball.z = 0;
        // The three draws are taken in this order and go to vz, vy, vx. For a non-negative draw, r
        // % 6 - 3 lies in -3..2 and r % 4 - 2 in -2..1; a draw of 7 for r1 gives vz = 1 - 3 = -2.
        const int r1 = crt_rand(), r2 = crt_rand(), r3 = crt_rand();
        ball.vz = r1 % 6 - 3;
        ball.vy = r2 % 4 - 2;
        ball.vx = r3 % 6 - 3;
    }
    kvTrace("Exit:", __FILE__, "Effect_MBall", __LINE__);
}

Effect_MBall::~Effect_MBall() {
    kvTrace("Entry:", __FILE__, "~Effect_MBall", __LINE__);
    Effect_MBall::Destroy();
    kvTrace("Exit:", __FILE__, "~Effect_MBall", __LINE__);
}

HRESULT Effect_MBall::Init() {
    kvTrace("Entry:", __FILE__, "Init", __LINE__);
    // The buffer has room for m_vertexLimit vertices of 16 bytes; with 34295 that is 548720 bytes.
    // Only FillVertexBuffer writes it, once per frame.
    HRESULT hr = g_d3d_device->CreateVertexBuffer(
        static_cast<UINT>(m_vertexLimit) * sizeof(ColouredVertex), D3DUSAGE_WRITEONLY, kFvf,
        D3DPOOL_DEFAULT, &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_MBall::Init- Error creating vertex buffer!", hr);
        return hr;
    }
    hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_MBall::Init - Passing error condition back to caller", hr);
        return hr;
    }
    kvTrace("Exit:", __FILE__, "Init", __LINE__);
    return S_OK;
}

HRESULT Effect_MBall::init_state_block() {
    D3DXMATRIX view, world, projection;
    const D3DXVECTOR3 eye(0.0f, 0.0f, -1100.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The balls' coordinates are scaled up sixfold into a scene seen from z -1100 through a
    // 45-degree, 4:3 perspective that keeps depths 1 to 2000.
    D3DXMatrixScaling(&world, 6.0f, 6.0f, 6.0f);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 4.0f / 3.0f, 1.0f, 2000.0f);
    using S = kvState;
    const S begin[] = {
        S::StageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE),
        S::RenderState(D3DRS_ZENABLE, TRUE),
        S::RenderState(D3DRS_STENCILENABLE, TRUE),
        S::RenderState(D3DRS_ZWRITEENABLE, TRUE),
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CW),
        S::Transform(D3DTS_VIEW, &view),
        S::Transform(D3DTS_WORLD, &world),
        S::Transform(D3DTS_PROJECTION, &projection),
    };
    // Undoes the begin block's depth, stencil, culling and colour-source settings, so the next
    // draw starts with depth and stencil off, CCW culling and texture colour; the transforms are
    // left as set.
    const S end[] = {
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CCW),
        S::StageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE),
        S::RenderState(D3DRS_ZENABLE, FALSE),
        S::RenderState(D3DRS_STENCILENABLE, FALSE),
        S::RenderState(D3DRS_ZWRITEENABLE, FALSE),
    };
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device, {begin, &m_pBeginRender, {"Effect_MBALLS:Failure to set begin render state block"}},
        {end, &m_pEndRender, {"Effect_MBALLS:Failure to set end render state block"}});
    if (FAILED(hr)) return hr;
    return S_OK;
}

bool Effect_MBall::MatchesName(const char* name) { return EffectNameMatches(name, "effect_mballs"); }

void Effect_MBall::Destroy() {
    kvTrace("Entry:", __FILE__, "Destroy", __LINE__);
    kvRelease(m_pVB);
    kvTrace("Exit:", __FILE__, "Destroy", __LINE__);
}

void Effect_MBall::MoveBalls() {
    for (MBallBall& ball : m_balls) StepBall(&ball);
}

// Only the vertices this frame made are written (and so uploaded); the draw reads no further.
void Effect_MBall::FillVertexBuffer() {
    const int count = m_surface.VertexCount();
    // Returning here matters, because in Direct3D 9 a lock size of 0 locks the whole buffer.
    if (count == 0) return;
    void* data = nullptr;
    const HRESULT hr =
        m_pVB->Lock(0, static_cast<UINT>(count) * sizeof(ColouredVertex), &data, 0);
    if (FAILED(hr)) {
        kvLog("Error Locking vertex buffer", hr);
        return;
    }
    auto* out = static_cast<ColouredVertex*>(data);
    const MBallVertex* in = m_surface.Vertices();
    for (int i = 0; i < count; ++i) {
        // Nearer is redder: red = 110 - z.
        out[i] = {static_cast<float>(in[i].x), static_cast<float>(-in[i].y),
                  static_cast<float>(in[i].z),
                  0x006E0000u - static_cast<std::uint32_t>(in[i].z) * 65536u};
    }
    m_pVB->Unlock();
}

HRESULT Effect_MBall::Render(float time, int /*param*/) {
    // The test is strict: with the last move at 1.00, a call at 1.02 keeps the old positions and
    // one at 1.04 moves every ball once and records 1.04. Only a single step is taken however long
    // the gap, so the balls slow down at low frame rates.
    if (m_fLastUpdate + kStepSeconds < time) {
        m_fLastUpdate = time;
        MoveBalls();
    }
    // The surface is rebuilt on every call, whether the balls moved or not.
    m_surface.Build(m_balls, kMBallCount);
    // The flag limits the overflow message to the first frame that is cut short.
    if (m_surface.Truncated() && !m_reportedOverflow) {
        m_reportedOverflow = true;
        kvLog("Effect_MBall::Render - Surface larger than the vertex buffer, extra triangles dropped", 0);
    }
    FillVertexBuffer();

    IDirect3DDevice9* device = g_d3d_device;
    m_pBeginRender->Apply();
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // The end block is applied on this path too, so the next effect does not inherit this one's
    // depth and culling states.
    if (FAILED(hr)) {
        kvLog("Effect_MBall::Render - Failed to clear d3d device", hr);
        m_pEndRender->Apply();
        return hr;
    }
    device->SetFVF(kFvf);
    device->SetStreamSource(0, m_pVB, 0, sizeof(ColouredVertex));
    // A triangle list takes three vertices per triangle, so 300 vertices draw 100 triangles.
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_surface.VertexCount() / 3));
    m_pEndRender->Apply();
    // hr holds the Clear result, which is a success code by this point.
    return hr;
}
