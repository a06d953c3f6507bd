/*
 * Draws one textured square from a vertex buffer that Init fills once. Each Render computes a
 * camera distance and roll from show time, builds a view matrix from them and draws the square
 * between the begin and end state blocks. The view uses the distance computed on the previous call
 * but the roll of the current one.
 */
#include "Code/Effects/Effect_RZoom.h"

#include <cmath>
#include <cstring>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectPicture.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9math.h"

namespace {

struct TexVertex {
    float x, y, z, u, v;
};

constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// A 20x20 square whose texture coordinates run 0..10, so the picture wraps ten times.
constexpr TexVertex kSquare[6] = {
    {-10, 10, 0, 0, 10}, {-10, -10, 0, 0, 0}, {10, -10, 0, 10, 0},
    {-10, 10, 0, 0, 10}, {10, -10, 0, 10, 0}, {10, 10, 0, 10, 10},
};
static_assert(sizeof(kSquare) == 120);

}  // namespace

Effect_RZoom::Effect_RZoom() : m_pVB(nullptr), m_pTexture(nullptr), m_fEyeDistance(-1.0f), m_fRollAngle(0.0f) {
    kvLog("Effect_RZoom::Constructor - Entry", 0);
    kvLog("Effect_RZoom::Constructor - Exit", 0);
}

Effect_RZoom::~Effect_RZoom() {
    kvLog("Effect_RZoom::De-Constructor - Entry", 0);
    Effect_RZoom::Destroy();
    kvLog("Effect_RZoom::De-Constructor - Exit", 0);
}

HRESULT Effect_RZoom::Init() {
    kvLog("Effect_RZoom::Init - Entry", 0);
    // Resetting these here makes a fresh Init restart the camera as it was after construction.
    m_fEyeDistance = -1.0f;
    m_fRollAngle = 0.0f;
    // The texture is loaded before init_state_block because the begin block records m_pTexture's
    // value; a block recorded earlier would hold a null texture.
    HRESULT hr = LoadEffectPicture("rotozoom.jpg", 128, 128, &m_pTexture);
    if (FAILED(hr)) {
        kvLog("Effect_RZoom::Init - Error loading texture", hr);
        return hr;
    }
    hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_RZoom::Init - Error creating stateblock", hr);
        return hr;
    }
    // The runtime keeps and restores a copy of a managed-pool buffer, so the six vertices written
    // below need to be written only once.
    hr = g_d3d_device->CreateVertexBuffer(sizeof(kSquare), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_RZoom::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    void* data = nullptr;
    hr = m_pVB->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        kvLog("Effect_RZoom::Init - Error Locking vertex buffer", hr);
        return hr;
    }
    std::memcpy(data, kSquare, sizeof(kSquare));
    m_pVB->Unlock();
    return 0;
}

HRESULT Effect_RZoom::init_state_block() {
    kvLog("Effect_RZoom::Init state block - Entry", 0);
    D3DXMATRIX projection;
    // The projection has a 45-degree field, a square aspect and depths from 0.1 to 1000.
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 0.1f, 1000.0f);
    using S = kvState;
    // World and view start as identity; Render replaces the view after applying this block.
    const S begin[] = {
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
        S::Transform(D3DTS_VIEW, IdentityMatrix()),
        S::Transform(D3DTS_PROJECTION, &projection),
        S::Texture(0, m_pTexture),
        S::Fvf(kFvf),
        S::RenderState(D3DRS_CULLMODE, D3DCULL_NONE),
    };
    const S end[] = {S::RenderState(D3DRS_CULLMODE, D3DCULL_CCW)};
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device, {begin, &m_pBeginRender, {"Effect_RZoom::Init state block - Failed to create begin render block"}},
        {end, &m_pEndRender, {"Effect_RZoom::Init state block - Failed to create end render block"}});
    if (FAILED(hr)) return hr;
    return 0;
}

HRESULT Effect_RZoom::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    // The view is placed at the distance of the previous call: the first frame after Init
    // looks from the other side of the square, at distance 1.
    const float eye = m_fEyeDistance;
    // The distance is a triangle wave running from 16 down to 1 and back with a period of 3
    // seconds: time 1 gives |15 - 10| + 1 = 6.
    m_fEyeDistance = std::fabs(15.0f - std::fmod(10.0f * time, 30.0f)) + 1.0f;
    // The roll ranges over 0..6.28 with a period of 6.28 seconds: time 1 gives |6.28 - 2| = 4.28
    // rad.
    m_fRollAngle = std::fabs(6.28f - std::fmod(2.0f * time, 12.56f));

    m_pBeginRender->Apply();
    D3DXMATRIX lookAt, roll, view;
    const D3DXVECTOR3 eyePoint(0.0f, 0.0f, eye), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&lookAt, &eyePoint, &at, &up);
    D3DXMatrixRotationZ(&roll, m_fRollAngle);
    // Multiplying the roll after the look-at turns the picture about the line of sight instead of
    // moving the eye.
    D3DXMatrixMultiply(&view, &lookAt, &roll);
    // The view is set after Apply so that it overrides the begin block's identity view.
    device->SetTransform(D3DTS_VIEW, &view);

    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Rzoom::Render - Failed to clear device", hr);
        m_pEndRender->Apply();
        return hr;
    }
    device->SetStreamSource(0, m_pVB, 0, sizeof(TexVertex));
    // Two triangles use the six vertices of kSquare.
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    m_pEndRender->Apply();
    return hr;
}

bool Effect_RZoom::MatchesName(const char* name) { return EffectNameMatches(name, "effect_roto_zoomer"); }

void Effect_RZoom::Destroy() {
    kvLog("Effect_RZoom::Destroy - Entry", 0);
    kvRelease(m_pTexture);
    kvRelease(m_pVB);
    kvLog("Effect_RZoom::Destroy - Exit", 0);
}
