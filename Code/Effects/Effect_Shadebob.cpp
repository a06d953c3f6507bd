/*
 * Paints a moving bob into a byte canvas. Each update uploads the canvas through the fire palette
 * into the canvas texture, moves the bob one step along two sine curves, adds the bob's shape into
 * the canvas and draws the textured quad. The canvas keeps its bytes between updates, so where the
 * bob passes often the values pile up and cycle through the palette. Init must finish before
 * Render, which uses the texture and state blocks unchecked.
 */
#include "Code/Effects/Effect_Shadebob.h"

#include <cmath>
#include <cstring>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"

// A 16x16 weight table with values from 0 to 4 that peaks in the centre.
const BYTE g_shadebobShape[Effect_Shadebob::kShapeSize][Effect_Shadebob::kShapeSize] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0, 0},
    {0, 0, 1, 1, 2, 2, 3, 3, 3, 2, 2, 2, 1, 1, 0, 0}, {0, 0, 1, 1, 2, 3, 3, 4, 4, 3, 3, 2, 1, 1, 0, 0},
    {0, 0, 1, 1, 2, 3, 3, 4, 4, 3, 3, 2, 1, 1, 0, 0}, {0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 2, 2, 1, 1, 0, 0},
    {0, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

namespace {

// At most one update per this much show time, whatever the frame rate.
constexpr float kUpdateSeconds = 0.008f;
// The shape's 16th column is 0 in every row, so stamping only 15 columns leaves the result
// unchanged.
constexpr int kStampedColumns = 15;

}  // namespace

Effect_Shadebob::Effect_Shadebob() : m_dwLockFlags(0), m_pTexture(nullptr), m_fLastUpdate(0.0f), m_nStep(0) {
    kvLog("Effect_Shadebob::Constructor - Entry", 0);
    std::memcpy(m_quad, kCanvasQuad, sizeof(m_quad));
    kvLog("Effect_Shadebob::Constructor - Exit", 0);
}

Effect_Shadebob::~Effect_Shadebob() {
    kvLog("Effect_Shadebob::De-Constructor - Entry", 0);
    Effect_Shadebob::Destroy();
    kvLog("Effect_Shadebob::De-Constructor - Exit", 0);
}

bool Effect_Shadebob::MatchesName(const char* name) { return EffectNameMatches(name, "effect_shade_bob"); }

HRESULT Effect_Shadebob::Init() {
    kvLog("Effect_Shadebob::Init - Entry", 0);
    HRESULT hr = Init_State_Block();
    if (FAILED(hr)) {
        kvLog("Effect_Shadebob::Init - could not init the state block", hr);
        return hr;
    }
    D3DCAPS9 caps{};
    hr = g_d3d_device->GetDeviceCaps(&caps);
    if (FAILED(hr)) {
        kvLog("Effect_Shadebob::Init - Failed to GetCaps", hr);
        return hr;
    }
    const bool dynamic = HasDynamicTextures(caps);
    // When the device has dynamic textures, each upload locks with D3DLOCK_DISCARD; otherwise the
    // lock flags stay 0.
    if (dynamic) m_dwLockFlags = D3DLOCK_DISCARD;
    hr = CreateCanvasTexture(kSize, dynamic, &m_pTexture);
    if (FAILED(hr)) {
        kvLog(dynamic ? "Effect_Shadebob::Init - Error creating Dynamic Texture"
                      : "Effect_Shadebob::Init - Error creating Texture",
              hr);
        return hr;
    }
    // Every canvas byte starts at 0, so the first upload shows palette entry 0 everywhere.
    Init_array();
    BuildFireRamp(m_palette);
    kvLog("Effect_Shadebob::Init - Exit", 0);
    return 0;
}

void Effect_Shadebob::Init_array() {
    kvLog("Effect_Shadebob::Init_array - Entry", 0);
    std::memset(m_canvas, 0, sizeof(m_canvas));
    kvLog("Effect_Shadebob::Init_array - Exit", 0);
}

HRESULT Effect_Shadebob::Init_State_Block() {
    kvLog("Effect_Shadebob::Init_State_Block - Entry", 0);
    using S = kvState;
    // Point sampling keeps the canvas's texels sharp when they are stretched.
    const CanvasStates states(
        {S::SamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT), S::SamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT)},
        {S::SamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), S::SamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR)});
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device,
        {states.Begin(), &m_pBeginRender, {"Effect_Shadebob::Init state block - Failed to create begin render block"}},
        {states.End(), &m_pEndRender, {"Effect_Shadebob::Init state block - Failed to create end render block"}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_Shadebob::Init_State_Block - Exit", 0);
    return hr;
}

void Effect_Shadebob::BobPosition(int step, int* x, int* y) {
    const double n = step;
    *x = static_cast<int>((std::sin(n * 0.017241379310344827) + 1.0) * 24.0);
    *y = static_cast<int>((std::sin(n * 0.030303030303030304) + 1.0) * 24.0);
}

HRESULT Effect_Shadebob::update() {
    const HRESULT hr = UploadCanvas(m_pTexture, m_dwLockFlags, &m_canvas[0][0], kSize, kSize, m_palette);
    if (FAILED(hr)) kvLog("Effect_Shadebob::update - Error locking Texture", hr);
    return hr;
}

// Adds twice the bob's shape at (x, y); bytes wrap around, so the colours cycle.
void Effect_Shadebob::Stamp(int x, int y) {
    // With x and y at most 48, the stamp reaches row 63 and column 62, so the canvas must be at
    // least 64 rows by 63 columns. Bytes wrap on overflow: 250 plus 2·4 becomes 2.
    for (int i = 0; i < kShapeSize; ++i)
        for (int j = 0; j < kStampedColumns; ++j)
            m_canvas[y + i][x + j] = static_cast<BYTE>(m_canvas[y + i][x + j] + 2 * g_shadebobShape[i][j]);
}

HRESULT Effect_Shadebob::Draw() {
    const HRESULT hr = DrawCanvas(m_pBeginRender, m_pEndRender, m_pTexture, m_quad);
    if (FAILED(hr)) kvLog("Effect_Shadebob::Render - Failed to clear device", hr);
    return hr;
}

HRESULT Effect_Shadebob::Render(float time, int /*param*/) {
    // Too soon: the target keeps its picture.
    if (m_fLastUpdate + kUpdateSeconds >= time) return 0;
    m_fLastUpdate = time;
    // The texture shows the canvas as it was before this update's bob.
    update();
    // m_nStep starts at 0, so the first bob is placed at step 1.
    ++m_nStep;
    int x = 0, y = 0;
    BobPosition(m_nStep, &x, &y);
    Stamp(x, y);
    const HRESULT hr = Draw();
    if (FAILED(hr)) {
        kvLog("Effect_Shadebob - Render - Failure to call render subfunction", hr);
        return hr;
    }
    return 0;
}

void Effect_Shadebob::Destroy() {
    kvLog("Effect_Shadebob::Destroy - Entry", 0);
    // Only the texture is released here.
    kvRelease(m_pTexture);
    kvLog("Effect_Shadebob::Destroy - Exit", 0);
}
