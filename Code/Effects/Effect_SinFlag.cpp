/*
 * Waves a 30 by 4 vertex flag in depth. initalize_data lays out a flat grid, triangulates it and
 * uploads it once, so the buffer is valid before the first frame. Each Render then rewrites only
 * the z of every grid vertex, rebuilds the 174-triangle list from the grid, uploads it, and draws
 * it textured under a drifting look-at camera between the recorded state blocks.
 */
#include "Code/Effects/Effect_SinFlag.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectPicture.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9math.h"

namespace {

constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_TEX1;

}  // namespace

// The 120 grid vertices are kColumns times kRows. The 14400 bytes are all 720 slots of
// m_pTriangles at 20 bytes each, so copy_to_vb copies the unused, zeroed tail as well.
Effect_SinFlag::Effect_SinFlag()
    : m_pVB(nullptr),
      m_pTexture(nullptr),
      m_pGrid(nullptr),
      m_pTriangles(nullptr),
      m_nGridVerts(120),
      m_nTriangleVerts(720),
      m_nVBSize(14400),
      m_fSine{} {
    kvLog("Effect_SinFlag::Constructor - Entry", 0);
    // Entry i is the sine of about i * 6.24 / 255 radians; S wraps every lookup into the 256
    // entries.
    for (int i = 0; i < 256; ++i) m_fSine[i] = std::sin(static_cast<float>(i) * 6.24f * 0.003921569f);
    kvLog("Effect_SinFlag::Constructor - Exit", 0);
}

Effect_SinFlag::~Effect_SinFlag() {
    kvLog("Effect_SinFlag::De-constructor - Entry", 0);
    Effect_SinFlag::Destroy();
    kvLog("Effect_SinFlag::De-constructor - Exit", 0);
}

float Effect_SinFlag::S(float a) const {
    return m_fSine[static_cast<unsigned>(static_cast<int>(a)) & 0xFFu];
}

HRESULT Effect_SinFlag::Init() {
    kvLog("Effect_SinFlag::Init - Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_SinFlag::Init - Error creating stateblock", hr);
        return hr;
    }
    // The grid is left unfilled here; initalize_data writes every field before anything reads it.
    m_pGrid = new (std::nothrow) Vertex[static_cast<unsigned>(m_nGridVerts)];
    m_pTriangles = new (std::nothrow) Vertex[static_cast<unsigned>(m_nTriangleVerts)]();
    if (!m_pGrid || !m_pTriangles) {
        kvLog("Effect_SinFlag::Init - no memory for flag vertex buffers", E_FAIL);
        return E_FAIL;
    }
    hr = g_d3d_device->CreateVertexBuffer(m_nVBSize, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_DEFAULT,
                                          &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_SinFlag::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    hr = LoadEffectPicture("flag.bmp", 256, 256, &m_pTexture);
    if (FAILED(hr)) {
        kvLog("Effect_SinFlag::Init - Error loading texture", hr);
        return hr;
    }
    initalize_data();
    kvLog("Effect_SinFlag::Init - Exit", 0);
    return 0;
}

HRESULT Effect_SinFlag::init_state_block() {
    kvLog("Effect_SinFlag::init_state_block - Entry", 0);
    D3DXMATRIX projection;
    // The far plane at 400 leaves room for the camera, whose drift keeps it within about 130 units
    // of the origin.
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 400.0f);
    using S = kvState;
    const S begin[] = {
        S::RenderState(D3DRS_ZENABLE, TRUE),
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CW),
        S::Transform(D3DTS_PROJECTION, &projection),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
    };
    const S end[] = {
        S::RenderState(D3DRS_ZENABLE, FALSE),
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CCW),
    };
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device,
        {begin, &m_pBeginRender, {"Effect_SinFlag::init_state_block - failure to generate begin render state block."}},
        {end, &m_pEndRender, {"Effect_SinFlag::init_state_block - failure to generate end render state block."}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_SinFlag::init_state_block - exit", 0);
    return 0;
}

void Effect_SinFlag::initalize_data() {
    kvLog("Effect_SinFlag::initalize_data - Entry", 0);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Vertex& g = m_pGrid[r * kColumns + c];
            // x runs from -30 to 28 and y from -30 to 15 in steps of 15. v falls by a third per
            // row, from 1 at row 0 to 0 at row 3, and u runs from 0 to 1 across the columns.
            g.x = static_cast<float>(2 * c - 30);
            g.y = static_cast<float>(15 * r - 30);
            g.z = 0.0f;
            g.u = static_cast<float>(c) * 0.03448276f;
            g.v = 1.0f - static_cast<float>(r) / 3.0f;
        }
    build_triangles();
    copy_to_vb();
    kvLog("Effect_SinFlag::initalize_data - Exit", 0);
}

void Effect_SinFlag::build_triangles() {
    auto g = [this](int r, int c) -> const Vertex& { return m_pGrid[r * kColumns + c]; };
    Vertex* out = m_pTriangles;
    // The 29 column gaps times 3 row gaps make 87 cells. The first pass writes each cell's
    // upper-left triangle and the second its lower-right one, 174 triangles or 522 vertices in
    // all.
    for (int c = 0; c < kColumns - 1; ++c)
        for (int r = 0; r < kRows - 1; ++r) {
            *out++ = g(r, c);
            *out++ = g(r, c + 1);
            *out++ = g(r + 1, c);
        }
    for (int c = 0; c < kColumns - 1; ++c)
        for (int r = 0; r < kRows - 1; ++r) {
            *out++ = g(r, c + 1);
            *out++ = g(r + 1, c + 1);
            *out++ = g(r + 1, c);
        }
}

void Effect_SinFlag::copy_to_vb() {
    void* data = nullptr;
    const HRESULT hr = m_pVB->Lock(0, 0, &data, D3DLOCK_DISCARD);
    if (FAILED(hr)) {
        // The frame is drawn with what the buffer held before.
        kvLog("Effect_SinFlag - Error Locking vertex buffer", hr);
        return;
    }
    std::memcpy(data, m_pTriangles, m_nVBSize);
    m_pVB->Unlock();
}

HRESULT Effect_SinFlag::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    // The wave grows from nothing at the pole (column 0) to full swing at the free edge.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Vertex& g = m_pGrid[r * kColumns + c];
            // At time 0, column 29 (x = 28) looks up S(224), about -0.72, so z is 29/30 * -0.72 *
            // 7, about -4.9. Each second of time shifts the wave by 90 units of x.
            g.z = static_cast<float>(static_cast<double>(c) / 30.0 * S(8.0f * (g.x - 90.0f * time)) * 7.0);
        }

    D3DXMATRIX view;
    // The eye drifts in x between -44 and 20 and in y between -30 and 10, and its z swings between
    // -80 and -120. At time 0, S(192) is near -1, so it starts at about z -80.
    const D3DXVECTOR3 eye((S(40.0f * time) * 8.0f - 3.0f) * 4.0f, (S(65.0f * time) * 10.0f - 5.0f) * 2.0f,
                          -100.0f - 20.0f * S(5.0f * time + 192.0f));
    const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(D3DTS_VIEW, &view);

    build_triangles();
    copy_to_vb();

    m_pBeginRender->Apply();
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_SinFlag::Render - Failure to clear device.", hr);
        // The end block is applied even on failure, so depth testing and clockwise culling are not
        // left set.
        m_pEndRender->Apply();
        return hr;
    }
    device->SetFVF(kFvf);
    device->SetStreamSource(0, m_pVB, 0, sizeof(Vertex));
    device->SetTexture(0, m_pTexture);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kTriangles);
    m_pEndRender->Apply();
    return hr;
}

bool Effect_SinFlag::MatchesName(const char* name) { return EffectNameMatches(name, "effect_sinflag"); }

void Effect_SinFlag::Destroy() {
    kvLog("Effect_SinFlag::Destroy - Entry", 0);
    delete[] m_pGrid;
    m_pGrid = nullptr;
    delete[] m_pTriangles;
    m_pTriangles = nullptr;
    kvRelease(m_pVB);
    kvRelease(m_pTexture);
    kvLog("Effect_SinFlag::Destroy - Exit", 0);
}
