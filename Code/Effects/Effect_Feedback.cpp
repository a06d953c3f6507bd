/*
 * Builds each frame by rendering into 256x256 textures. The previous frame's picture is drawn
 * scaled up and turned into a scratch target, and a half-size turning flag goes on top. The
 * scratch texture is then drawn as a 256x256 square onto the caller's render target, and the two
 * render-target textures swap, so the one just drawn becomes the next frame's source. Init must
 * run first: it loads the flag, creates and blackens both targets, fills the vertex buffer,
 * records the state blocks and takes the start tick that drives UpdateAngles.
 */
#include "Code/Effects/Effect_Feedback.h"

#include <windows.h>

#include <cstring>
#include <utility>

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

// A 256x256 square centred on the origin; the world transforms place it.
constexpr TexVertex kQuad[6] = {
    {-128, 128, 0, 0, 1}, {-128, -128, 0, 0, 0}, {128, -128, 0, 1, 0},
    {-128, 128, 0, 0, 1}, {128, -128, 0, 1, 0},  {128, 128, 0, 1, 1},
};
// v is 0 at y -128, which the flipped projection puts at the top, so pictures stay upright.
static_assert(sizeof(kQuad) == 120);

// Multiplying an angle in degrees by this gives radians, as D3DXMatrixRotationZ takes.
constexpr float kDegrees = 0.01745329f;

}  // namespace

Effect_Feedback::Effect_Feedback()
    : m_Oldscene_Texture(nullptr),
      m_Scratch_Texture(nullptr),
      m_Overlay_Texture(nullptr),
      m_pVB(nullptr),
      m_fSpeed(0.0f),
      m_dwStartTick(0),
      m_fOldsceneAngle(0.0f),
      m_fOldsceneSpeed(10.0f),
      m_fOverlayAngle(0.0f),
      m_fOverlaySpeed(30.0f),
      m_nTriangles(0) {
    kvLog("Effect_Feedback::Constructor - Entry", 0);
    kvLog("Effect_Feedback::Constructor - Exit", 0);
}

Effect_Feedback::~Effect_Feedback() {
    kvLog("Effect_Feedback::De-Constructor - Entry", 0);
    Effect_Feedback::Destroy();
    kvLog("Effect_Feedback::De-Constructor - Exit", 0);
}

HRESULT Effect_Feedback::Init() {
    kvLog("Effect_Feedback::Init - Entry", 0);
    HRESULT hr = LoadEffectPicture("flag.bmp", 256, 256, &m_Overlay_Texture);
    if (FAILED(hr)) {
        kvLog("Effect_Feedback::Init - Failed to load m_Overlay_Texturetexture.", hr);
        return hr;
    }
    // Render targets must live in the default pool; the 16-bit R5G6B5 format keeps no alpha in the
    // trail.
    hr = g_d3d_device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT,
                                     &m_Oldscene_Texture, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_Feedback::Init - Failed to create m_Oldscene_Texture", hr);
        return hr;
    }
    hr = g_d3d_device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT,
                                     &m_Scratch_Texture, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_Feedback::Init - Failed to create m_Scratch_Texture", hr);
        return hr;
    }
    // A new target holds whatever it holds: the trail starts from black.
    ClearWorkingTextures();
    Init_VB();
    hr = InitStateBlock();
    if (FAILED(hr)) {
        kvLog("Effect_Feedback::Init - failed to create state block", hr);
        return hr;
    }
    m_dwStartTick = GetTickCount();
    kvLog("Effect_Feedback::Init - Exit", 0);
    return 0;
}

// Renders to each working texture in turn to clear it to black, then puts back the render target
// that was current and releases the reference GetRenderTarget added. A failure stops the loop, but
// the old target is still restored and the last result is returned.
HRESULT Effect_Feedback::ClearWorkingTextures() {
    IDirect3DDevice9* device = g_d3d_device;
    IDirect3DSurface9* previous = nullptr;
    HRESULT hr = device->GetRenderTarget(0, &previous);
    if (FAILED(hr)) return hr;
    for (IDirect3DTexture9* texture : {m_Oldscene_Texture, m_Scratch_Texture}) {
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(hr = texture->GetSurfaceLevel(0, &surface))) break;
        hr = device->SetRenderTarget(0, surface);
        if (SUCCEEDED(hr)) hr = device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        surface->Release();
        if (FAILED(hr)) break;
    }
    device->SetRenderTarget(0, previous);
    previous->Release();
    return hr;
}

HRESULT Effect_Feedback::Init_VB() {
    kvLog("Effect_Feedback::Init_VB - Entry", 0);
    // The quad's two triangles; every DrawPrimitive in Render uses this count.
    m_nTriangles = 2;
    HRESULT hr = g_d3d_device->CreateVertexBuffer(sizeof(kQuad), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &m_pVB,
                                                  nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_Feedback::Init_VB - Error Creating vertex buffer", hr);
        return hr;
    }
    void* data = nullptr;
    hr = m_pVB->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Feedback::Init_VB - Error Locking vertex buffer", hr);
        return hr;
    }
    std::memcpy(data, kQuad, sizeof(kQuad));
    m_pVB->Unlock();
    kvLog("Effect_Feedback::Init_VB - Exit", 0);
    return 0;
}

HRESULT Effect_Feedback::InitStateBlock() {
    kvLog("Effect_Feedback::InitStateBlock - Entry", 0);
    D3DXMATRIX projection;
    // Maps x 0..256 left to right and y 0..256 top to bottom, matching the 256x256 targets and
    // viewport.
    D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, 256.0f, 256.0f, 0.0f, 0.0f, 100.0f);
    using S = kvState;
    const S begin[] = {
        S::RenderState(D3DRS_LIGHTING, TRUE),
        S::Transform(D3DTS_VIEW, IdentityMatrix()),
        S::Transform(D3DTS_PROJECTION, &projection),
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
    };
    const S end[] = {S::RenderState(D3DRS_LIGHTING, FALSE)};
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device, {begin, &m_pBeginRender, {"Effect_FeedBack::Init - Error creating begining stateblock"}},
        {end, &m_pEndRender, {"Effect_FeedBack::Init - Error creating ending stateblock"}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_Feedback::InitStateBlock - Exit", 0);
    return 0;
}

void Effect_Feedback::UpdateAngles() {
    // The speed grows with the time since Init; the start tick never moves.
    const DWORD elapsed = GetTickCount() - m_dwStartTick;
    // Unsigned subtraction keeps the elapsed count right across a GetTickCount wrap. Worked
    // example: 10 s after Init, elapsed is 10000 ms, giving 0.001; below 1000 ms the floor of
    // 0.0001 applies. The angles grow by speed times step on each call, so they advance per frame
    // rather than per second.
    m_fSpeed = static_cast<float>(elapsed) * 1.0e-7f;
    if (m_fSpeed < 1.0e-4f) m_fSpeed = 1.0e-4f;

    m_fOldsceneAngle += m_fOldsceneSpeed * m_fSpeed;
    // Past plus or minus 100 degrees the step reverses at 5 instead of the starting 10, so the old
    // scene then swings half as fast. The overlay bounces the same way at 100, after starting at
    // 30.
    if (m_fOldsceneAngle > 100.0f) m_fOldsceneSpeed = -5.0f;
    if (m_fOldsceneAngle < -100.0f) m_fOldsceneSpeed = 5.0f;
    m_fOverlayAngle += m_fOverlaySpeed * m_fSpeed;
    if (m_fOverlayAngle > 100.0f) m_fOverlaySpeed = -100.0f;
    if (m_fOverlayAngle < -100.0f) m_fOverlaySpeed = 100.0f;
}

HRESULT Effect_Feedback::Render(float /*time*/, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    m_pBeginRender->Apply();
    UpdateAngles();

    IDirect3DSurface9* savedTarget = nullptr;
    D3DVIEWPORT9 savedViewport{};
    device->GetRenderTarget(0, &savedTarget);
    device->GetViewport(&savedViewport);
    // Both the scratch pass and the final draw use this 256x256 viewport; the caller's viewport is
    // put back only after the final draw.
    const D3DVIEWPORT9 full = {0, 0, 256, 256, 0.0f, 1.0f};
    device->SetViewport(&full);

    D3DXMATRIX rotation, scaling, centre, w1, w2, temp;
    // Each world matrix turns and scales the quad about its own centre and then moves it to
    // (128,128). w1 turns by the old-scene angle at 1.1 scale; w2 turns by the overlay angle at
    // half size, giving a 128x128 flag.
    D3DXMatrixTranslation(&centre, 128.0f, 128.0f, 0.0f);
    D3DXMatrixRotationZ(&rotation, m_fOldsceneAngle * kDegrees);
    D3DXMatrixScaling(&scaling, 1.1f, 1.1f, 1.0f);
    D3DXMatrixMultiply(&temp, &rotation, &scaling);
    D3DXMatrixMultiply(&w1, &temp, &centre);
    D3DXMatrixRotationZ(&rotation, m_fOverlayAngle * kDegrees);
    D3DXMatrixScaling(&scaling, 0.5f, 0.5f, 0.5f);
    D3DXMatrixMultiply(&temp, &rotation, &scaling);
    D3DXMatrixMultiply(&w2, &temp, &centre);

    // The last picture, 10% larger and turned, fills the scratch target.
    device->SetTransform(D3DTS_WORLD, &w1);
    IDirect3DSurface9* scratch = nullptr;
    // GetSurfaceLevel adds a reference, which is released once the scratch surface is no longer
    // the target.
    m_Scratch_Texture->GetSurfaceLevel(0, &scratch);
    device->SetRenderTarget(0, scratch);
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_FeedBack::Render - Failed to clear device", hr);
        // Back to the caller's target and viewport, as on the normal path.
        device->SetRenderTarget(0, savedTarget);
        device->SetViewport(&savedViewport);
        if (savedTarget) savedTarget->Release();
        if (scratch) scratch->Release();
        m_pEndRender->Apply();
        return hr;
    }
    // This is the texture drawn last frame; the parts of its scaled, turned copy that fall outside
    // the target are clipped.
    device->SetTexture(0, m_Oldscene_Texture);
    device->SetFVF(kFvf);
    device->SetStreamSource(0, m_pVB, 0, sizeof(TexVertex));
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_nTriangles));

    // The flag at half size, turned, in the middle.
    device->SetTexture(0, m_Overlay_Texture);
    device->SetTransform(D3DTS_WORLD, &w2);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_nTriangles));

    // The new picture fills the exhibit's texture.
    device->SetRenderTarget(0, savedTarget);
    // The plain translation places the 256 square exactly over 0..256 on both axes.
    device->SetTransform(D3DTS_WORLD, &centre);
    device->SetTexture(0, m_Scratch_Texture);
    device->SetFVF(kFvf);
    device->SetStreamSource(0, m_pVB, 0, sizeof(TexVertex));
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_nTriangles));

    device->SetViewport(&savedViewport);
    if (savedTarget) savedTarget->Release();
    if (scratch) scratch->Release();

    // What was just shown is next frame's old scene.
    std::swap(m_Oldscene_Texture, m_Scratch_Texture);
    m_pEndRender->Apply();
    return hr;
}

bool Effect_Feedback::MatchesName(const char* name) { return EffectNameMatches(name, "effect_feedback"); }

void Effect_Feedback::Destroy() {
    kvLog("Effect_Feedback::Destroy - Entry", 0);
    kvRelease(m_Overlay_Texture);
    kvRelease(m_Oldscene_Texture);
    kvRelease(m_Scratch_Texture);
    kvRelease(m_pVB);
    kvLog("Effect_Feedback::Destroy - Exit", 0);
}
