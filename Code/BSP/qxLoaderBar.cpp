/*
 * Draws a loading progress bar: a white frame, a black inner rectangle and a white fill whose
 * right edge follows progress. The first bar constructed registers itself in g_loader_bar. The
 * static Advance adds 1/28 to that bar's progress, capped at 1, and renders it. Render moves the
 * fill edge in the shared vertex array and pumps window messages. It then copies the array into
 * the vertex buffer and runs a whole frame of its own: BeginScene, Clear, draw, EndScene and
 * Present. It draws only after Init has created the buffer and both state blocks.
 */
#include "Code/BSP/qxLoaderBar.h"

#include <cstring>

#include "Code/BSP/LevelPlatform.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Core/kvWindow.h"
#include "Platform/d3dx/d3dx9math.h"

// Null until a bar is constructed, and cleared again by that bar's destructor.
qxLoaderBar* g_loader_bar = nullptr;

namespace {

struct BarVertex {
    float x, y, z;
    D3DCOLOR colour;
};
// The 16-byte size is the stride given to SetStreamSource and must match kBarFvf.
static_assert(sizeof(BarVertex) == 16);

constexpr DWORD kBarFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Three rectangles of two triangles each, six vertices apiece.
constexpr UINT kBarVertexCount = 18;
// The fill's rightmost x. The table starts the fill full, but the first Render moves the edge to
// match progress.
constexpr float kFillHalfWidth = 0.75125f;
// Exactly 1/28 as a 32-bit float: the bar is full after 28 steps.
constexpr float kStep = 0.035714287f;
// The vertices of the fill rectangle that carry its right edge.
constexpr int kFillRightEdge[] = {14, 15, 16};

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kBlack = 0xFF000000;

// Three rectangles in clip space, each (left, bottom), (left, top), (right, top), (right, top),
// (right, bottom), (left, bottom), drawn frame first and each nearer than the one before.
BarVertex g_bar_vertices[kBarVertexCount] = {
    {-0.76875f, -0.075f, 0.6f, kWhite},         {-0.76875f, 0.0765f, 0.6f, kWhite},
    {0.769375f, 0.0765f, 0.6f, kWhite},         {0.769375f, 0.0765f, 0.6f, kWhite},
    {0.769375f, -0.075f, 0.6f, kWhite},         {-0.76875f, -0.075f, 0.6f, kWhite},
    {-0.75875f, -0.0616667f, 0.5f, kBlack},     {-0.75875f, 0.0616667f, 0.5f, kBlack},
    {0.75875f, 0.0616667f, 0.5f, kBlack},       {0.75875f, 0.0616667f, 0.5f, kBlack},
    {0.75875f, -0.0616667f, 0.5f, kBlack},      {-0.75875f, -0.0616667f, 0.5f, kBlack},
    {-0.75125f, -0.0516667f, 0.4f, kWhite},     {-0.75125f, 0.0516667f, 0.4f, kWhite},
    {kFillHalfWidth, 0.0516667f, 0.4f, kWhite}, {kFillHalfWidth, 0.0516667f, 0.4f, kWhite},
    {kFillHalfWidth, -0.0516667f, 0.4f, kWhite}, {-0.75125f, -0.0516667f, 0.4f, kWhite},
};
// 18 vertices × 16 bytes = 288, the size of the buffer and of each copy into it.
static_assert(sizeof(g_bar_vertices) == 288);

// Maps progress 0..1 linearly onto x from -0.75125 to 0.75125. At 0 the edge meets the left edge
// and the fill is empty; at 0.5 it sits at 0. The table is shared, so every bar instance draws the
// same edge.
void MoveFillEdge(float progress) {
    const float x = (2.0f * progress - 1.0f) * kFillHalfWidth;
    for (int index : kFillRightEdge) g_bar_vertices[index].x = x;
}

}  // namespace

// Only the first bar registers. A later bar can still render, but Advance never steps it.
qxLoaderBar::qxLoaderBar() : progress(0.0f), m_pVB(nullptr), m_pBeginRender(nullptr), m_pEndRender(nullptr) {
    kvTrace("Entry:", __FILE__, "qxLoaderBar", __LINE__);
    if (!g_loader_bar) g_loader_bar = this;
    kvTrace("Exit:", __FILE__, "qxLoaderBar", __LINE__);
}

qxLoaderBar::~qxLoaderBar() {
    kvTrace("Entry:", __FILE__, "~qxLoaderBar", __LINE__);
    Destroy();
    // A step after the bar's end would otherwise reach a destroyed object.
    if (g_loader_bar == this) g_loader_bar = nullptr;
    kvTrace("Exit:", __FILE__, "~qxLoaderBar", __LINE__);
}

HRESULT qxLoaderBar::Init() {
    kvTrace("Entry:", __FILE__, "Init", __LINE__);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("qxLoaderBar::Init - Error creating stateblock", hr);
        return hr;
    }
    // The buffer is left unfilled here because Render copies the vertices on every step.
    hr = g_d3d_device->CreateVertexBuffer(sizeof(g_bar_vertices), D3DUSAGE_WRITEONLY, kBarFvf, D3DPOOL_DEFAULT, &m_pVB,
                                          nullptr);
    if (FAILED(hr)) {
        kvLog("qxLoaderBar::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    kvTrace("Exit:", __FILE__, "Init", __LINE__);
    return 0;
}

// The begin block turns lighting and culling off, takes stage 0 colour from the vertex diffuse and
// sets identity transforms, so vertex coordinates land in clip space. The end block turns lighting
// on, sets CCW culling and takes colour from the texture, leaving the transforms as they are. Each
// failed call returns its HRESULT at once, with later blocks unrecorded.
HRESULT qxLoaderBar::init_state_block() {
    kvTrace("Entry:", __FILE__, "init_state_block", __LINE__);
    IDirect3DDevice9* device = g_d3d_device;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);

    HRESULT hr = device->BeginStateBlock();
    // The HRESULT of BeginStateBlock goes through the same check as the setters.
    if (kvStateCallFailed(device, hr, __FILE__, __LINE__)) return hr;
    if (kvStateCallFailed(device, hr = device->SetRenderState(D3DRS_LIGHTING, FALSE), __FILE__, __LINE__)) return hr;
    if (kvStateCallFailed(device, hr = device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), __FILE__, __LINE__))
        return hr;
    if (kvStateCallFailed(device, hr = device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE), __FILE__,
                          __LINE__))
        return hr;
    if (kvStateCallFailed(device, hr = device->SetTransform(D3DTS_WORLD, &identity), __FILE__, __LINE__)) return hr;
    if (kvStateCallFailed(device, hr = device->SetTransform(D3DTS_VIEW, &identity), __FILE__, __LINE__)) return hr;
    if (kvStateCallFailed(device, hr = device->SetTransform(D3DTS_PROJECTION, &identity), __FILE__, __LINE__))
        return hr;
    hr = device->EndStateBlock(&m_pBeginRender);
    if (FAILED(hr)) {
        kvLog("Failure setting base state!", hr);
        kvTrace("Failure", __FILE__, " d3dmain ", __LINE__);
        return hr;
    }

    hr = device->BeginStateBlock();
    if (kvStateCallFailed(device, hr, __FILE__, __LINE__)) return hr;
    if (kvStateCallFailed(device, hr = device->SetRenderState(D3DRS_LIGHTING, TRUE), __FILE__, __LINE__)) return hr;
    if (kvStateCallFailed(device, hr = device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW), __FILE__, __LINE__))
        return hr;
    if (kvStateCallFailed(device, hr = device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), __FILE__,
                          __LINE__))
        return hr;
    hr = device->EndStateBlock(&m_pEndRender);
    if (FAILED(hr)) {
        kvLog("qxLoaderBar::Init_state_block = end render state failed creation", hr);
        return hr;
    }
    kvTrace("Exit:", __FILE__, "init_state_block", __LINE__);
    return hr;
}

// After 14 steps progress is about 0.5. The cap keeps summed rounding and any steps past the 28th
// at exactly full. It returns Render's result.
HRESULT qxLoaderBar::Advance() {
    if (!g_loader_bar) return 0;
    g_loader_bar->progress += kStep;
    if (g_loader_bar->progress > 1.0f) g_loader_bar->progress = 1.0f;
    return g_loader_bar->Render();
}

HRESULT qxLoaderBar::Render() {
    // The edge moves and messages are pumped before the readiness check, so the window keeps
    // handling messages even when the bar cannot draw.
    MoveFillEdge(progress);
    kvPumpAllMessages();

    // A failed Init leaves no buffer: the step is logged and its picture left out.
    if (!m_pVB || !m_pBeginRender || !m_pEndRender) {
        kvLog("qxLoaderBar::Render - Error locking vertex buffer", E_FAIL);
        return E_FAIL;
    }
    void* target = nullptr;
    HRESULT hr = m_pVB->Lock(0, 0, &target, 0);
    if (FAILED(hr)) {
        kvLog("qxLoaderBar::Render - Error locking vertex buffer", hr);
        return hr;
    }
    std::memcpy(target, g_bar_vertices, sizeof(g_bar_vertices));
    hr = m_pVB->Unlock();
    if (FAILED(hr)) {
        kvLog("qxLoaderBar::Render - Error unocking vertex buffer", hr);
        return hr;
    }

    IDirect3DDevice9* device = g_d3d_device;
    device->BeginScene();
    m_pBeginRender->Apply();
    // Every step repaints the whole screen: black first, then the bar.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    device->SetFVF(kBarFvf);
    hr = device->SetStreamSource(0, m_pVB, 0, sizeof(BarVertex));
    if (FAILED(hr)) kvLog("qxLoaderBar::Render - SetStreamSource", hr);
    if (SUCCEEDED(hr)) {
        // One list over all 18 vertices: six triangles, drawn frame first.
        hr = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 6);
        if (FAILED(hr)) kvLog("qxLoaderBar::Render - DrawPrimitive", hr);
    }
    m_pEndRender->Apply();
    // The scene is closed even when the draw failed, so that the next step can begin its own.
    device->EndScene();
    // A failed draw is never presented.
    if (FAILED(hr)) return hr;
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return 0;
}

void qxLoaderBar::Destroy() {
    kvTrace("Entry:", __FILE__, "Destroy", __LINE__);
    if (m_pVB) {
        m_pVB->Release();
        m_pVB = nullptr;
    }
    if (m_pBeginRender) {
        m_pBeginRender->Release();
        m_pBeginRender = nullptr;
    }
    if (m_pEndRender) {
        m_pEndRender->Release();
        m_pEndRender = nullptr;
    }
    kvTrace("Exit:", __FILE__, "Destroy", __LINE__);
}
