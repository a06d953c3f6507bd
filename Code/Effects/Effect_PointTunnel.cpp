/*
 * Keeps 90 rings of 40 points in CPU memory. On each drawn frame, MoveRings advances the ring
 * depths by the elapsed show time and sends rings that pass z 0 to the far end around a new centre
 * from the sine table. PlacePoints expands the rings into the point array, copy_to_vb discards and
 * refills the vertex buffer, and Render draws it as a point list. The begin state block also holds
 * the camera matrices, which init_pt_matrices sets while the block is recorded. Init must run
 * first, because Render uses the buffer and the point array unchecked.
 */
#include "Code/Effects/Effect_PointTunnel.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Platform/d3dx/d3dx9math.h"

namespace {

constexpr DWORD kPointFvf = D3DFVF_XYZ;
// Rings move towards the camera at this many units per second of show time and go back
// this far when they pass z 0.
constexpr float kSpeed = 80.0f;
constexpr float kLength = 900.0f;

static_assert(sizeof(Effect_PointTunnel::Point) == 12);

// Masking with 255 also maps negative values into the table: -42 & 255 is 214.
int Wrap256(int i) { return i & 255; }

}  // namespace

Effect_PointTunnel::Effect_PointTunnel()
    : m_pVB(nullptr),
      m_pPoints(nullptr),
      m_nPoints(kPoints),
      m_nBufferSize(kPoints * sizeof(Point)),
      m_fLastDraw(0.0f),
      m_nSkip(0),
      m_rings{} {
    kvLog("Effect_PointTunnel::Constructor - Entry", 0);
    // Entry i holds sin(i * 6.24 * 0.003921569). Entry 255 is the sine of about 6.24, just short
    // of a full turn, so the table covers one period.
    for (int i = 0; i < 256; ++i) m_sine[i] = std::sin(static_cast<float>(i) * 6.24f * 0.003921569f);
    for (int j = 0; j < kRingPoints; ++j) {
        // The 40 points are spaced 0.15707964 rad apart on a circle of radius 40; j = 10 gives an
        // angle of about 1.5708 and the point (0, 40).
        const float angle = static_cast<float>(j) * 0.15707964f;
        m_circle[j] = {40.0f * std::cos(angle), 40.0f * std::sin(angle)};
    }
    kvLog("Effect_PointTunnel::Constructor - Exit", 0);
}

Effect_PointTunnel::~Effect_PointTunnel() {
    kvLog("Effect_PointTunnel::De-constructor - Entry", 0);
    Effect_PointTunnel::Destroy();
    kvLog("Effect_PointTunnel::De-constructor - Exit", 0);
}

bool Effect_PointTunnel::MatchesName(const char* name) { return EffectNameMatches(name, "effect_ptunnel"); }

float Effect_PointTunnel::Sine(float a) const {
    // Through a 64-bit integer so that the low eight bits are those of the truncated value.
    return m_sine[static_cast<long long>(a) & 255];
}

HRESULT Effect_PointTunnel::Init() {
    kvLog("Effect_PointTunnel::Init - Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_PointTunnel::Init - Error creating stateblock", hr);
        return hr;
    }
    // The array is zeroed here, but PlacePoints overwrites every point before each upload.
    m_pPoints = new (std::nothrow) Point[m_nPoints];
    if (!m_pPoints) return E_FAIL;
    std::memset(m_pPoints, 0, m_nBufferSize);
    hr = g_d3d_device->CreateVertexBuffer(m_nBufferSize, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kPointFvf,
                                          D3DPOOL_DEFAULT, &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_PointTunnel::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    // Rings start 10 units apart, from z 0 back to -890, so the 90 of them span the 900 units a
    // recycled ring jumps back. Ring 0 takes its x from sine index 34 and its y from index 214.
    for (int k = 0; k < kRings; ++k) {
        m_rings[k].z = -10.0f * static_cast<float>(k);
        m_rings[k].x = 20.0f * m_sine[Wrap256(34 + 11 * k)];
        m_rings[k].y = 16.0f * m_sine[Wrap256(9 * k - 42)];
    }
    kvLog("Effect_PointTunnel::Init - Exit", 0);
    return 0;
}

HRESULT Effect_PointTunnel::init_state_block() {
    kvLog("Effect_PointTunnel::init_state_block - Entry", 0);
    IDirect3DDevice9* device = g_d3d_device;
    HRESULT hr = 0;
    // The lambda stores the result in hr, so each early return passes the failing call's code on
    // to Init.
    auto failed = [&](HRESULT result, int line) {
        hr = result;
        return kvStateCallFailed(device, result, __FILE__, line);
    };

    if (failed(device->BeginStateBlock(), __LINE__)) return hr;
    if (failed(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), __LINE__)) return hr;
    if (failed(device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE), __LINE__)) return hr;
    // Called between BeginStateBlock and EndStateBlock so that its three SetTransform calls are
    // recorded into the begin block and replayed by every Apply.
    init_pt_matrices();
    hr = device->EndStateBlock(&m_pBeginRender);
    if (FAILED(hr)) {
        kvLog("Effect_PointTunnel::init_state_block - failure creating begin render state block.", hr);
        return hr;
    }

    // The end block resets only culling and the colour source; view, projection and world stay as
    // the begin block set them.
    if (failed(device->BeginStateBlock(), __LINE__)) return hr;
    if (failed(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW), __LINE__)) return hr;
    if (failed(device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), __LINE__)) return hr;
    hr = device->EndStateBlock(&m_pEndRender);
    if (FAILED(hr)) {
        kvLog("Effect_PointTunnel::init_state_block - failure creating end render state block.", hr);
        return hr;
    }
    kvLog("Effect_PointTunnel::init_state_block - Exit", 0);
    return hr;
}

// The camera sits at z -450 looking further down -z, so the rings between about -450 and
// -900 are in view.
void Effect_PointTunnel::init_pt_matrices() {
    kvLog("Effect_PointTunnel::init_pt_matrices - Entry", 0);
    D3DXMATRIX identity, view, projection;
    D3DXMatrixIdentity(&identity);
    const D3DXVECTOR3 eye(0.0f, 0.0f, -450.0f), at(0.0f, 0.0f, -950.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The projection has a 90-degree field, a square aspect and depths from 1 to 2500.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2.0f, 1.0f, 1.0f, 2500.0f);
    g_d3d_device->SetTransform(D3DTS_VIEW, &view);
    g_d3d_device->SetTransform(D3DTS_PROJECTION, &projection);
    g_d3d_device->SetTransform(D3DTS_WORLD, &identity);
    kvLog("Effect_PointTunnel::init_pt_matrices - exit", 0);
}

// Rings stream on by the show time since the last drawn frame; a ring that passed z 0 goes
// back once, taking the tunnel's centre of this moment.
void Effect_PointTunnel::MoveRings(float time) {
    // m_fLastDraw starts at 0, so a first drawn frame at time 5 moves every ring 400 units.
    const float distance = (time - m_fLastDraw) * kSpeed;
    m_fLastDraw = time;
    for (Ring& ring : m_rings) {
        ring.z = ring.z + distance;
        // A ring at -5 that moves 8 units reaches 3 and is put back to -897. Every ring recycled
        // in one call gets the same centre, because the centre depends only on time.
        if (ring.z >= 0.0f) {
            ring.z = ring.z - kLength;
            ring.x = 30.0f * Sine(65.0f * time);
            ring.y = 24.0f * Sine(75.0f * time);
        }
    }
}

void Effect_PointTunnel::PlacePoints() {
    for (int i = 0; i < kRings; ++i) {
        for (int j = 0; j < kRingPoints; ++j) {
            m_pPoints[kRingPoints * i + j] = {m_circle[j].x + m_rings[i].x, m_circle[j].y + m_rings[i].y, m_rings[i].z};
        }
    }
}

void Effect_PointTunnel::copy_to_vb() {
    void* target = nullptr;
    // A lock size of 0 locks the whole buffer, and D3DLOCK_DISCARD lets the driver hand over fresh
    // memory instead of waiting for the previous draw to finish.
    const HRESULT hr = m_pVB->Lock(0, 0, &target, D3DLOCK_DISCARD);
    if (FAILED(hr)) {
        kvLog("Effect_PointTunnel::copy_to_vb - Error Locking vertex buffer", hr);
        return;
    }
    // All 43200 bytes, 3600 points of 12 bytes each, are copied every time.
    std::memcpy(target, m_pPoints, m_nBufferSize);
    m_pVB->Unlock();
}

HRESULT Effect_PointTunnel::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    // Every other call is skipped; the target keeps its last picture.
    if (m_nSkip != 1) {
        ++m_nSkip;
        return 0;
    }
    MoveRings(time);
    PlacePoints();
    copy_to_vb();
    m_pBeginRender->Apply();
    // Only the colour is cleared, to 0x0000000F, which is blue 15 with every other channel 0; the
    // depth buffer is not cleared.
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000000F, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_PointTunnel - Render - Failure to clear device", hr);
        m_pEndRender->Apply();
        return hr;
    }
    device->SetFVF(kPointFvf);
    device->SetStreamSource(0, m_pVB, 0, sizeof(Point));
    // Each point is one vertex, 3600 in all.
    device->DrawPrimitive(D3DPT_POINTLIST, 0, static_cast<UINT>(m_nPoints));
    m_pEndRender->Apply();
    m_nSkip = 0;
    return 0;
}

void Effect_PointTunnel::Destroy() {
    kvLog("Effect_PointTunnel::Destroy - Entry", 0);
    // Nulling the pointer makes the destructor's second Destroy call delete[] on a null pointer,
    // which does nothing.
    delete[] m_pPoints;
    m_pPoints = nullptr;
    kvRelease(m_pVB);
    kvLog("Effect_PointTunnel::Destroy - Exit", 0);
}
