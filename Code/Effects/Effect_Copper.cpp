/*
 * Draws three copper bars, each a horizontal strip shaded from its edge colour to white at its
 * middle and back, swinging up and down over black. The constructor fills a CPU-side vertex array
 * with fixed x values and colours; each Render moves only the y values through PlaceBars, copies
 * the whole array into a write-only default-pool vertex buffer and draws it through identity
 * transforms. Init must succeed before Render, which uses the buffer and both state blocks without
 * checking them.
 */
#include "Code/Effects/Effect_Copper.h"

#include <cmath>
#include <cstring>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9math.h"

namespace {

// Position and diffuse colour, matching the three floats and one colour of Vertex checked below.
constexpr DWORD kCopperFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
// One ARGB colour per bar: green, blue, red.
constexpr D3DCOLOR kEdgeColours[Effect_Copper::kBars] = {0xFF00FF00, 0xFF0000FF, 0xFFFF0000};

// Which of a bar's three lines each of its twelve vertices lies on, and its side: the upper
// half runs from the edge colour at the top to white at the middle, the lower half back.
enum Line { kTop, kMiddle, kBottom };
struct Corner {
    float x;
    Line line;
};
// Two triangles for the upper half and two for the lower, three vertices each, giving twelve per
// bar.
constexpr Corner kBarCorners[Effect_Copper::kVerticesPerBar] = {
    {-1, kMiddle}, {-1, kTop},    {+1, kTop},    {+1, kTop},    {+1, kMiddle}, {-1, kMiddle},
    {-1, kBottom}, {-1, kMiddle}, {+1, kMiddle}, {+1, kMiddle}, {+1, kBottom}, {-1, kBottom},
};

// Pins the layout the FVF and the memcpy rely on: 16 bytes a vertex, 3 bars x 12 vertices x 16 =
// 576 bytes.
static_assert(sizeof(Effect_Copper::Vertex) == 16 && sizeof(Effect_Copper::m_vertices) == 576);

}  // namespace

Effect_Copper::Effect_Copper() : m_pVB(nullptr) {
    kvLog("Effect_Copper constructor - Entry", 0);
    for (int bar = 0; bar < kBars; ++bar) {
        for (int i = 0; i < kVerticesPerBar; ++i) {
            const Corner& corner = kBarCorners[i];
            Vertex& v = m_vertices[bar * kVerticesPerBar + i];
            v.x = corner.x;
            v.y = 0.0f;
            v.z = 0.0f;
            // Middle vertices are white and the top and bottom ones take the bar's colour, so
            // diffuse interpolation shades each half.
            v.colour = corner.line == kMiddle ? kWhite : kEdgeColours[bar];
        }
    }
    kvLog("Effect_Copper constructor - Exit", 0);
}

Effect_Copper::~Effect_Copper() {
    kvLog("Effect_Copper de-constructor - Entry", 0);
    Effect_Copper::Destroy();
    kvLog("Effect_Copper de-constructor - Exit", 0);
}

bool Effect_Copper::MatchesName(const char* name) { return EffectNameMatches(name, "effect_copper"); }

HRESULT Effect_Copper::Init() {
    kvLog("Effect_Copper::Init - Entry", 0);
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_Copper::Init - Error creating stateblock", hr);
        return hr;
    }
    // Sized to the whole array, which Render rewrites each frame; write-only fits since the buffer
    // is only ever written.
    hr = g_d3d_device->CreateVertexBuffer(sizeof(m_vertices), D3DUSAGE_WRITEONLY, kCopperFvf, D3DPOOL_DEFAULT,
                                          &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_Copper::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    return 0;
}

HRESULT Effect_Copper::init_state_block() {
    kvLog("Effect_Copper::Init_State_block - Entry", 0);
    IDirect3DDevice9* device = g_d3d_device;
    using S = kvState;
    // The bars are given in clip space.
    const S begin[] = {
        S::StageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE),
        S::RenderState(D3DRS_CULLMODE, D3DCULL_NONE),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
        S::Transform(D3DTS_VIEW, IdentityMatrix()),
        S::Transform(D3DTS_PROJECTION, IdentityMatrix()),
    };
    // The end block puts back texture as argument 1 and counter-clockwise culling; the three
    // transforms are not restored.
    const S end[] = {
        S::StageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE),
        S::RenderState(D3DRS_CULLMODE, D3DCULL_CCW),
    };
    const HRESULT hr = kvRecordStateBlocks(
        device, {begin, &m_pBeginRender, {"Effect_Copper::Init_state_block = begin render state failed creation"}},
        {end, &m_pEndRender, {"Effect_Copper::Init_state_block = end render state failed creation"}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_Copper::Init_State_block - Exit", 0);
    return hr;
}

// Only y changes per frame; the x values and colours set in the constructor stay.
void Effect_Copper::PlaceBars(float time) {
    for (int bar = 0; bar < kBars; ++bar) {
        // Each bar's middle line swings as 0.8 cos(5 t + 24 k); the bar is 0.25 high.
        const float angle = 5.0f * time + 24.0f * static_cast<float>(bar);
        // Worked: at t = 0 bar 0 has cos 0 = 1, so its lines are 0.925, 0.8 and 0.675. The swing
        // keeps every line within -0.925..0.925, inside clip space.
        const float top = 0.8f * std::cos(angle) + 0.125f;
        // Indexed by Line, so kTop, kMiddle and kBottom must stay in this order.
        const float lines[3] = {top, top - 0.125f, top - 0.25f};
        for (int i = 0; i < kVerticesPerBar; ++i)
            m_vertices[bar * kVerticesPerBar + i].y = lines[kBarCorners[i].line];
    }
}

// Returns the first failing call's code. A lock or unlock failure returns before the begin block,
// so nothing needs undoing; later failures still apply the end block.
HRESULT Effect_Copper::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    PlaceBars(time);

    void* target = nullptr;
    // Offset and size 0 lock the whole buffer.
    HRESULT hr = m_pVB->Lock(0, 0, &target, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Copper::Render - Error locking vertex buffer", hr);
        return hr;
    }
    // Copies all 576 bytes, the unchanged x values and colours included.
    std::memcpy(target, m_vertices, sizeof(m_vertices));
    hr = m_pVB->Unlock();
    if (FAILED(hr)) {
        kvLog("Effect_Copper::Render - Error unocking vertex buffer", hr);
        return hr;
    }

    m_pBeginRender->Apply();
    // Clears colour only, to black, behind the bars.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    device->SetFVF(kCopperFvf);
    hr = device->SetStreamSource(0, m_pVB, 0, sizeof(Vertex));
    if (FAILED(hr)) {
        kvLog("Effect_Copper::Render - SetStreamSource", hr);
        m_pEndRender->Apply();
        return hr;
    }
    // Four triangles per bar: 3 x 4 = 12 triangles from the 36 vertices.
    hr = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kBars * 4);
    if (FAILED(hr)) {
        kvLog("Effect_Copper::Render - DrawPrimitive", hr);
        m_pEndRender->Apply();
        return hr;
    }
    m_pEndRender->Apply();
    return 0;
}

void Effect_Copper::Destroy() {
    kvLog("Effect_Copper::Destroy - Entry", 0);
    // Runs directly and again from the destructor; the header promises that the second call does
    // nothing.
    kvRelease(m_pVB);
    kvLog("Effect_Copper::Destroy - Exit", 0);
}
