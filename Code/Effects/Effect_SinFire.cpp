/*
 * Animates a 30 by 2 vertex fire ribbon. Init fixes each vertex's x and texture coordinates, and
 * Render recomputes height and depth from the sine table and the show time. build_triangles then
 * writes five offset copies into m_pTriangles, and copy_to_vb uploads them to the dynamic vertex
 * buffer, which is drawn between the two recorded state blocks. Render checks none of the grid,
 * buffer or blocks, so Init must have succeeded first.
 */
#include "Code/Effects/Effect_SinFire.h"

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

IDirect3DTexture9* Effect_SinFire::s_pFireTexture = nullptr;

// The 60 grid vertices are kColumns times kRows. The buffer's 36000 bytes are 1800 vertices of 20
// bytes, the whole of m_pTriangles.
Effect_SinFire::Effect_SinFire()
    : m_pVB(nullptr),
      m_pGrid(nullptr),
      m_pTriangles(nullptr),
      m_nGridVerts(60),
      m_nTriangleVerts(1800),
      m_nVBSize(36000),
      m_fRowFactor(2.0f),
      m_fColumnSpacing(16.0f),
      m_fSine{} {
    // Entry i holds the sine of about i * 6.24 / 255 radians, so the 256 entries span just under
    // one full turn and S wraps around it.
    for (int i = 0; i < 256; ++i) m_fSine[i] = std::sin(static_cast<float>(i) * 6.24f * 0.003921569f);
}

Effect_SinFire::~Effect_SinFire() { Effect_SinFire::Destroy(); }

float Effect_SinFire::S(float a) const {
    // The cast to int truncates toward zero and the mask keeps the low 8 bits: 300.7 gives entry
    // 44, and -1.5 truncates to -1 and gives entry 255.
    return m_fSine[static_cast<unsigned>(static_cast<int>(a)) & 0xFFu];
}

HRESULT Effect_SinFire::Init() {
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_SinFire::Init - Error creating stateblock", hr);
        return hr;
    }
    // The trailing () zero-fills both arrays, so the unbuilt tail of m_pTriangles is zero when the
    // whole array is copied to the buffer.
    m_pGrid = new (std::nothrow) Vertex[static_cast<unsigned>(m_nGridVerts)]();
    m_pTriangles = new (std::nothrow) Vertex[static_cast<unsigned>(m_nTriangleVerts)]();
    if (!m_pGrid || !m_pTriangles) {
        kvLog("Effect_SinFire::Init - no memory for ribbon vertex buffers", E_FAIL);
        return E_FAIL;
    }
    hr = g_d3d_device->CreateVertexBuffer(m_nVBSize, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_DEFAULT,
                                          &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_SinFire::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    // A second fire would take the shared strip over; the one it held is let go first.
    kvRelease(s_pFireTexture);
    hr = LoadEffectPicture("fire.bmp", 256, 64, &s_pFireTexture);
    if (FAILED(hr)) {
        kvLog("Effect_SinFire::Error loading texture", hr);
        return hr;
    }
    m_fRowFactor = 2.0f;
    m_fColumnSpacing = 16.0f;
    // Only x, u and v are fixed here; Render writes y and z. Column 0 lies at x = -480 and column
    // 29 at 448, u runs from 0 to 1 across the columns, row 0 has v = 1 and row 1 has v = 0.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Vertex& g = m_pGrid[r * kColumns + c];
            g.x = m_fColumnSpacing * static_cast<float>(2 * c - 30);
            g.u = static_cast<float>(c) * 0.03448276f;
            g.v = 1.0f - static_cast<float>(r);
        }
    return 0;
}

HRESULT Effect_SinFire::init_state_block() {
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 1000.0f);
    using S = kvState;
    const S begin[] = {
        S::RenderState(D3DRS_ZENABLE, TRUE),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CW),
        S::Transform(D3DTS_PROJECTION, &projection),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
    };
    const S end[] = {
        S::RenderState(D3DRS_ZENABLE, FALSE),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CCW),
    };
    return kvRecordStateBlocks(g_d3d_device, {begin, &m_pBeginRender, {}}, {end, &m_pEndRender, {}});
}

// Each copy gets 29 triangles along the upper edge, then 29 along the lower, which is 174 vertices
// per copy. Five copies make 870 vertices or 290 triangles, the kTriangles that Render draws.
void Effect_SinFire::build_triangles(float time) {
    auto g = [this](int r, int c) -> const Vertex& { return m_pGrid[r * kColumns + c]; };
    Vertex* out = m_pTriangles;
    for (int k = 0; k < kCopies; ++k) {
        // Each flame stands a little further away, swaying on its own phase.
        const float ox = (m_fSine[10 * k] + 1.0f) * 100.0f;
        const float oy = std::sin(100.0f * static_cast<float>(k) + time / 2.0f) * 450.0f;
        const float oz = 33.0f * static_cast<float>(k);
        auto emit = [&](const Vertex& v) {
            *out = v;
            out->x += ox;
            out->y += oy;
            out->z += oz;
            ++out;
        };
        for (int c = 0; c < kColumns - 1; ++c) {
            emit(g(0, c));
            emit(g(0, c + 1));
            emit(g(1, c));
        }
        for (int c = 0; c < kColumns - 1; ++c) {
            emit(g(0, c + 1));
            emit(g(1, c + 1));
            emit(g(1, c));
        }
    }
}

void Effect_SinFire::copy_to_vb() {
    void* data = nullptr;
    // Locking 0 bytes at offset 0 locks the whole buffer, and discard hands back fresh memory, so
    // all 36000 bytes are rewritten. On failure Render still draws whatever the buffer held.
    const HRESULT hr = m_pVB->Lock(0, 0, &data, D3DLOCK_DISCARD);
    if (FAILED(hr)) {
        kvLog("Effect_SinFire - copy_to_vb - Error Locking vertex buffer", hr);
        return;
    }
    std::memcpy(data, m_pTriangles, m_nVBSize);
    m_pVB->Unlock();
}

HRESULT Effect_SinFire::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Vertex& g = m_pGrid[r * kColumns + c];
            // d slides the wave along x, 45 units per second. With m_fRowFactor 2, row 0 sits 60
            // below row 1 before the 80-unit swing, and z grows from 0 at column 0 to at most
            // 29/30 of 150 at column 29.
            const float d = g.x - 45.0f * time;
            g.y = (30.0f * static_cast<float>(r) - 30.0f) * m_fRowFactor + 80.0f * S(3.0f * d);
            g.z = static_cast<float>(static_cast<double>(c) / 30.0 * S(7.0f * d) * 150.0);
        }

    // Up is the x axis: the ribbons, laid out along x, stand upright on screen.
    D3DXMATRIX view;
    // The eye's height swings between about -260 and 60 as S(65 * time) runs from -1 to 1.
    const D3DXVECTOR3 eye(-240.0f, (S(65.0f * time) * 80.0f - 50.0f) * 2.0f, -700.0f);
    const D3DXVECTOR3 at(50.0f, 0.0f, 0.0f), up(1.0f, 0.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(D3DTS_VIEW, &view);

    build_triangles(time);
    copy_to_vb();

    m_pBeginRender->Apply();
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(hr)) return hr;
    device->SetFVF(kFvf);
    device->SetStreamSource(0, m_pVB, 0, sizeof(Vertex));
    device->SetTexture(0, s_pFireTexture);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kTriangles);
    m_pEndRender->Apply();
    return hr;
}

bool Effect_SinFire::MatchesName(const char* name) { return EffectNameMatches(name, "effect_sinfire"); }

void Effect_SinFire::Destroy() {
    delete[] m_pGrid;
    m_pGrid = nullptr;
    delete[] m_pTriangles;
    m_pTriangles = nullptr;
    kvRelease(m_pVB);
    // This releases the strip that every instance draws with, not only this one's.
    kvRelease(s_pFireTexture);
}
