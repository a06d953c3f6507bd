/*
 * Scrolls a repeating picture diagonally. Init loads the picture, records a begin block and fills
 * a vertex buffer with one large square. Each Render applies the block, sets a world translation
 * that grows with show time, clears and draws the square.
 */
#include "Code/Effects/Effect_Flow.h"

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

// A 512x512 square carrying the picture twice each way: moved by up to one picture along
// both axes it still covers the 256x256 target.
constexpr TexVertex kSquare[6] = {
    {-256, 256, 0, 0, 2}, {-256, -256, 0, 0, 0}, {256, -256, 0, 2, 0},
    {-256, 256, 0, 0, 2}, {256, -256, 0, 2, 0},  {256, 256, 0, 2, 2},
};
// Six 20-byte vertices. u and v run to 2, so under wrap addressing the picture repeats every 256
// units of position.
static_assert(sizeof(kSquare) == 120);

}  // namespace

Effect_Flow::Effect_Flow() : m_pVB(nullptr), m_pTexture(nullptr) {
    kvLog("Effect_Flow::Constructor - Entry", 0);
    kvLog("Effect_Flow::Constructor - Exit", 0);
}

Effect_Flow::~Effect_Flow() {
    kvLog("Effect_Flow::De-Constructor - Entry", 0);
    Effect_Flow::Destroy();
    kvLog("Effect_Flow::De-Constructor - Exit", 0);
}

HRESULT Effect_Flow::Init() {
    kvLog("Effect_Flow::Init - Entry", 0);
    // The picture is loaded before the state block, which records m_pTexture as stage 0's texture.
    HRESULT hr = LoadEffectPicture("effect_texture_flow.jpg", 256, 256, &m_pTexture);
    if (FAILED(hr)) {
        kvLog("Effect_Flow::Init - Error loading texture", hr);
        return hr;
    }
    hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_Flow::Init - Error creating stateblock", hr);
        return hr;
    }
    hr = g_d3d_device->CreateVertexBuffer(sizeof(kSquare), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_Flow::Init - Error Creating vertex buffer", hr);
        return hr;
    }
    void* data = nullptr;
    hr = m_pVB->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Flow::Init - Error Locking vertex buffer", hr);
        return hr;
    }
    std::memcpy(data, kSquare, sizeof(kSquare));
    m_pVB->Unlock();
    kvLog("Effect_Flow::Init - Exit ", 0);
    return 0;
}

HRESULT Effect_Flow::init_state_block() {
    kvLog("Effect_Flow::Init State Block - Entry", 0);
    D3DXMATRIX projection;
    // y 0 is the top, and z runs from -100 to 100; the square lies at z 0.
    D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, 256.0f, 256.0f, 0.0f, -100.0f, 100.0f);
    using S = kvState;
    const S begin[] = {
        S::Transform(D3DTS_WORLD, IdentityMatrix()),
        S::Transform(D3DTS_VIEW, IdentityMatrix()),
        S::Transform(D3DTS_PROJECTION, &projection),
        S::Texture(0, m_pTexture),
        S::Fvf(kFvf),
    };
    // The flow has no end-render block: it leaves its transforms, texture and format set.
    const HRESULT hr = kvRecordStateBlock(g_d3d_device, begin, &m_pBeginRender,
                                          {"Effect_Flow::Init State Block - Failed to create begin render"});
    if (FAILED(hr)) return hr;
    kvLog("Effect_Flow::Init State Block - Exit", 0);
    return 0;
}

HRESULT Effect_Flow::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    // One picture is 256 units wide, so wrapping the offset at 256 shows no jump: offset 256 looks
    // the same as offset 0. Worked example: time 6 gives 306, which wraps to 50. At 51 units per
    // second, a full wrap takes about 5 s.
    const float d = std::fmod(51.0f * time, 256.0f);

    // The block resets the world matrix to identity, so it must be applied before the translation
    // below, or the move would be lost.
    m_pBeginRender->Apply();
    D3DXMATRIX world;
    // Moved by d in [0,256), the square spans d-256 to d+256 on each axis and still covers 0..256.
    D3DXMatrixTranslation(&world, d, d, 0.0f);
    device->SetTransform(D3DTS_WORLD, &world);

    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Flow::Render - Failed to clear device", hr);
        return hr;
    }
    device->SetStreamSource(0, m_pVB, 0, sizeof(TexVertex));
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    return 0;
}

bool Effect_Flow::MatchesName(const char* name) { return EffectNameMatches(name, "effect_texture_flow"); }

void Effect_Flow::Destroy() {
    kvLog("Effect_Flow::D - Constructor - Entry", 0);
    kvRelease(m_pTexture);
    kvRelease(m_pVB);
    kvLog("Effect_Flow::De - Constructor - Exit", 0);
}
