/*
 * Draws a cube whose six faces each show a pixel-shader particle effect rendered into a texture,
 * or a still image when that face's effect cannot start. Init creates the effects, then the
 * textures (taken from each live effect or loaded as stills), pauses every effect clock, builds
 * the vertex buffer and face normals, and records two state blocks. Each frame, RenderFaceEffects
 * must run before Draw: it works out which faces point towards the eye, renders only those effects
 * and pauses the rest. Draw then draws just the faces marked visible.
 */
#include "Code/BSP/EffectCube.h"

#include <cstring>
#include <new>

#include "Code/Core/DataBuffer.h"
#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/Effect_PS.h"
#include "Platform/d3dx/d3dx9tex.h"

namespace {

// Position plus one texture coordinate pair: 20 bytes per vertex.
constexpr DWORD kCubeFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// Face i runs program i + 1 and falls back on still i + 1.
constexpr const char* kPrograms[CEffectCube::kFaces] = {"EFFECT1.BIN", "EFFECT2.BIN", "EFFECT3.BIN",
                                                        "EFFECT4.BIN", "EFFECT5.BIN", "EFFECT6.BIN"};
constexpr const char* kStills[CEffectCube::kFaces] = {"EFFECT_PARTICLE_1.JPG", "EFFECT_PARTICLE_2.JPG",
                                                      "EFFECT_PARTICLE_3.JPG", "EFFECT_PARTICLE_4.JPG",
                                                      "EFFECT_PARTICLE_5.JPG", "EFFECT_PARTICLE_6.JPG"};

constexpr const char* kFacesFailedText =
    "One or more particle effect(s) has failed to initialize for your video card.\n"
    " These will appear as static still frame images, instead of dynamic ones.\n"
    "The demo will continue to attempt to run.\n"
    "Run with debug mode -d and examine qx_log.txt for more details.";

}  // namespace

// Seen from outside, each face is upright (v = 0 along its top edge) and winds clockwise.
const CEffectCube::Vertex CEffectCube::kVertexData[kVertices] = {
    // 0: z = -1
    {-1, -1, -1, 0, 1}, {-1, 1, -1, 0, 0}, {1, 1, -1, 1, 0}, {1, 1, -1, 1, 0}, {1, -1, -1, 1, 1}, {-1, -1, -1, 0, 1},
    // 1: z = +1
    {1, -1, 1, 0, 1}, {1, 1, 1, 0, 0}, {-1, 1, 1, 1, 0}, {-1, 1, 1, 1, 0}, {-1, -1, 1, 1, 1}, {1, -1, 1, 0, 1},
    // 2: y = +1
    {-1, 1, -1, 0, 1}, {-1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {1, 1, -1, 1, 1}, {-1, 1, -1, 0, 1},
    // 3: y = -1
    {1, -1, -1, 0, 1}, {1, -1, 1, 0, 0}, {-1, -1, 1, 1, 0}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 1, 1}, {1, -1, -1, 0, 1},
    // 4: x = -1
    {-1, -1, 1, 0, 1}, {-1, 1, 1, 0, 0}, {-1, 1, -1, 1, 0}, {-1, 1, -1, 1, 0}, {-1, -1, -1, 1, 1}, {-1, -1, 1, 0, 1},
    // 5: x = +1
    {1, -1, -1, 0, 1}, {1, 1, -1, 0, 0}, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {1, -1, 1, 1, 1}, {1, -1, -1, 0, 1},
};
// 36 vertices, six per face, of 20 bytes each.
static_assert(sizeof(CEffectCube::kVertexData) == 720);

CEffectCube::CEffectCube() : m_pVB(nullptr), m_pBeginRender(nullptr), m_pEndRender(nullptr) {
    kvTrace("Entry:", __FILE__, "CEffectCube", __LINE__);
    // Every slot starts empty, so Destroy can run on a partly built cube.
    for (int i = 0; i < kFaces; ++i) {
        m_pFaceEffect[i] = nullptr;
        m_pFaceTexture[i] = nullptr;
        m_bFaceVisible[i] = false;
    }
    kvTrace("Exit:", __FILE__, "CEffectCube", __LINE__);
}

CEffectCube::~CEffectCube() {
    kvTrace("Entry:", __FILE__, "~CEffectCube", __LINE__);
    Destroy();
    kvTrace("Exit:", __FILE__, "~CEffectCube", __LINE__);
}

void CEffectCube::Destroy() {
    for (int i = 0; i < kFaces; ++i) {
        // Effects are destroyed before deletion; textures, the vertex buffer and both state blocks
        // go through kvRelease.
        if (m_pFaceEffect[i]) {
            m_pFaceEffect[i]->Destroy();
            delete m_pFaceEffect[i];
            m_pFaceEffect[i] = nullptr;
        }
        kvRelease(m_pFaceTexture[i]);
    }
    kvRelease(m_pVB);
    kvRelease(m_pBeginRender);
    kvRelease(m_pEndRender);
}

bool CEffectCube::Init() {
    kvTrace("Entry:", __FILE__, "Init", __LINE__);
    // Effects come first because a live face takes its texture from its effect, and a face without
    // one falls back to a still.
    const bool allFacesLive = CreateFaceEffects();
    // A texture that cannot be made aborts Init; whatever was already created is released by
    // Destroy.
    if (!CreateFaceTextures()) return false;
    // Every face clock starts paused at local time 0.
    for (Effect_Base* effect : m_pFaceEffect) {
        // A face whose effect failed has a still and no clock.
        if (!effect) continue;
        effect->SetTimeBase(0.0f);
        effect->Pause(0.0f);
    }
    // The warning comes after the stills are loaded, so the cube can run on them.
    if (!allFacesLive) kvErrorBox(kFacesFailedText, E_FAIL);
    if (!CreateGeometry() || !RecordStates()) return false;
    kvTrace("Exit:", __FILE__, "Init", __LINE__);
    return true;
}

// One Effect_PS per face, on its program from the executable's own store. False when any
// face has none (it then shows its still).
bool CEffectCube::CreateFaceEffects() {
    bool allLive = true;
    // All six effects are allocated before any is initialised, and a failed allocation leaves its
    // slot null.
    for (int i = 0; i < kFaces; ++i) {
        CDataBuffer program;
        const BYTE* bytes = program.LoadFromResource(kPrograms[i], "BYTECODE");
        // Store blocks are not owned: they outlive the holder, for the whole run.
        m_pFaceEffect[i] = new (std::nothrow) Effect_PS("particle.bmp", "effect_particle_1", bytes, program.GetSize());
    }
    for (Effect_Base*& effect : m_pFaceEffect) {
        if (!effect) {
            allLive = false;
            continue;
        }
        // A face whose effect fails to initialise is torn down and its slot cleared, which sends
        // it to a still in CreateFaceTextures.
        if (FAILED(effect->Init())) {
            effect->Destroy();
            delete effect;
            effect = nullptr;
            allLive = false;
        }
    }
    return allLive;
}

bool CEffectCube::CreateFaceTextures() {
    for (int i = 0; i < kFaces; ++i) {
        if (m_pFaceEffect[i]) {
            const HRESULT hr = m_pFaceEffect[i]->CreateTexture(&m_pFaceTexture[i]);
            if (FAILED(hr)) {
                kvLog("EffectCube::Init - Error creating texture!", hr);
                return false;
            }
        } else {
            // Still i is loaded by its resource name with a null module handle.
            const HRESULT hr = D3DXCreateTextureFromResourceA(g_d3d_device, nullptr, kStills[i], &m_pFaceTexture[i]);
            if (FAILED(hr)) {
                kvLog("EffectCube::Init - Error loading texture", hr);
                return false;
            }
        }
    }
    return true;
}

bool CEffectCube::CreateGeometry() {
    HRESULT hr = g_d3d_device->CreateVertexBuffer(sizeof kVertexData, D3DUSAGE_WRITEONLY, kCubeFvf, D3DPOOL_MANAGED,
                                                  &m_pVB, nullptr);
    if (FAILED(hr)) {
        kvLog("EffectCube::Init - Failure to create vertex buffer.", hr);
        return false;
    }
    void* data = nullptr;
    hr = m_pVB->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        kvLog("EffectCube::Init - Failure to lock vertex buffer!", hr);
        return false;
    }
    std::memcpy(data, kVertexData, sizeof kVertexData);
    m_pVB->Unlock();

    // These are CPU copies of the vertex positions, which RenderFaceEffects uses to test which
    // faces point towards the eye.
    for (int i = 0; i < kVertices; ++i) m_vCorner[i] = D3DXVECTOR3(kVertexData[i].x, kVertexData[i].y, kVertexData[i].z);
    // Each face's outward normal from its first triangle.
    for (int i = 0; i < kFaces; ++i) {
        const D3DXVECTOR3& a = m_vCorner[6 * i];
        D3DXVECTOR3 ab = m_vCorner[6 * i + 1] - a, ac = m_vCorner[6 * i + 2] - a, normal;
        D3DXVec3Normalize(&ab, &ab);
        D3DXVec3Normalize(&ac, &ac);
        // For face 0, a = (-1,-1,-1), ab = (0,2,0) and ac = (2,2,0) give the cross product
        // (0,0,-4). It normalises to (0,0,-1), pointing out of the z = -1 face.
        D3DXVec3Cross(&normal, &ab, &ac);
        D3DXVec3Normalize(&m_vFaceNormal[i], &normal);
    }
    return true;
}

bool CEffectCube::RecordStates() {
    IDirect3DDevice9* device = g_d3d_device;
    // On any failed call, the open recording is ended and its block released before Init gives up.
    const auto failed = [&](HRESULT hr) {
        if (SUCCEEDED(hr)) return false;
        kvLog("EffectCube::Init - Error creating begin_render_state_block", hr);
        // A recording left open would swallow the level's later state calls.
        IDirect3DStateBlock9* discarded = nullptr;
        if (SUCCEEDED(device->EndStateBlock(&discarded)) && discarded) discarded->Release();
        return true;
    };
    // The begin block records depth testing on, the cube's vertex format, and its vertex buffer as
    // stream 0.
    if (failed(device->BeginStateBlock()) || failed(device->SetRenderState(D3DRS_ZENABLE, TRUE)) ||
        failed(device->SetFVF(kCubeFvf)) || failed(device->SetStreamSource(0, m_pVB, 0, sizeof(Vertex))))
        return false;
    HRESULT hr = device->EndStateBlock(&m_pBeginRender);
    if (FAILED(hr)) {
        kvLog("EffectCube::Init - Error creating begin_render_state_block", hr);
        return false;
    }
    // The end block records only depth testing off, and Draw applies it after the cube.
    if (failed(device->BeginStateBlock()) || failed(device->SetRenderState(D3DRS_ZENABLE, FALSE))) return false;
    hr = device->EndStateBlock(&m_pEndRender);
    if (FAILED(hr)) {
        kvLog("EffectCube::Init - Error creating begin_render_state_block", hr);
        return false;
    }
    return true;
}

void CEffectCube::RenderFaceEffects(float time, int param, const D3DXMATRIX& world, const D3DXVECTOR3& eye) {
    // The eye relative to the cube's centre, and the world matrix without its translation.
    const D3DXVECTOR3 centre(world._41, world._42, world._43);
    // Only the rotation part is applied to normals and corners; the translation is taken out of
    // the eye instead.
    D3DXMATRIX turn = world;
    turn._41 = turn._42 = turn._43 = 0.0f;
    const D3DXVECTOR3 viewer = eye - centre;
    for (int i = 0; i < kFaces; ++i) {
        D3DXVECTOR3 normal, corner;
        D3DXVec3TransformCoord(&normal, &m_vFaceNormal[i], &turn);
        D3DXVec3TransformCoord(&corner, &m_vCorner[6 * i], &turn);
        const D3DXVECTOR3 toFace = corner - viewer;
        // A face is visible when the eye lies on the outer side of its plane. For face 0 (normal
        // (0,0,-1), corner at z = -1) with the eye at (0,0,-5), toFace.z is 4 and the dot product
        // is -4.
        m_bFaceVisible[i] = D3DXVec3Dot(&toFace, &normal) < 0.0f;
    }

    IDirect3DSurface9* frameTarget = nullptr;
    // The current render target is saved and set back after the faces render, releasing the
    // reference GetRenderTarget added.
    const HRESULT saved = g_d3d_device->GetRenderTarget(0, &frameTarget);
    for (int i = 0; i < kFaces; ++i) {
        Effect_Base* effect = m_pFaceEffect[i];
        if (!effect) continue;  // a still is never re-rendered
        if (m_bFaceVisible[i]) {
            // A visible face's clock resumes and it renders at its own local time. A hidden face
            // is paused, so its effect continues from where it stopped when it turns back into
            // view.
            effect->Resume(time);
            effect->RenderToTexture(effect->GetLocalTime(time), param, &m_pFaceTexture[i]);
        } else {
            effect->Pause(time);
        }
    }
    if (SUCCEEDED(saved) && frameTarget) {
        g_d3d_device->SetRenderTarget(0, frameTarget);
        frameTarget->Release();
    }
}

void CEffectCube::Draw(const D3DXMATRIX& world) {
    // Missing state blocks mean Init did not finish, so nothing is drawn.
    if (!m_pBeginRender || !m_pEndRender) return;
    IDirect3DDevice9* device = g_d3d_device;
    m_pBeginRender->Apply();
    device->SetTransform(D3DTS_WORLD, &world);
    for (int i = 0; i < kFaces; ++i) {
        // Uses the flags set by the last RenderFaceEffects call.
        if (!m_bFaceVisible[i]) continue;
        device->SetTexture(0, m_pFaceTexture[i]);
        // Each face is two triangles starting at vertex 6 × i.
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 6 * i, 2);
    }
    m_pEndRender->Apply();
}
