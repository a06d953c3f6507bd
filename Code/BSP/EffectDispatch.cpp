#include "Code/BSP/EffectDispatch.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "Code/BSP/ButterflyPath.h"
#include "Code/BSP/LevelPlatform.h"
#include "Code/Core/DataBuffer.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Core/qx_skinning.h"

namespace {

// The three text plaques: the name each level texture carries, and when each writes itself in.
const char* const kPlaqueNames[3] = {"butterfly_text_1", "butterfly_text_2", "butterfly_text_3"};
const float kPlaqueStart[3] = {1.5f, 5.9f, 10.0f};
const float kPlaqueLength[3] = {1.5f, 1.6f, 1.2f};

// The butterfly hangs still at the end of its flight until this second, then it is gone.
constexpr float kButterflyGone = 40.0f;
// The cube appears after this second and reaches its full size five seconds later.
constexpr float kCubeStart = 275.0f;
constexpr float kCubeFullSize = 280.0f;
// The fade starts after this second and is black ten seconds later, when the show ends.
constexpr float kFadeStart = 310.0f;
constexpr int kFadeLength = 10;

template <class T>
void ReleaseAndClear(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// One line on the debugger output (standard error) that a viewer sees without -d.
void TellViewer(const std::string& line) { OutputDebugStringA((line + "\n").c_str()); }

}  // namespace

CEffectDispatch::CEffectDispatch() {
    kvTrace("Entry:", __FILE__, "CEffectDispatch", __LINE__);
    std::memset(m_textNumber, 0, sizeof(m_textNumber));
    D3DXMatrixIdentity(&m_matCubeWorld);
    D3DXMatrixIdentity(&m_matButterflyWorld);
    kvTrace("Exit:", __FILE__, "CEffectDispatch", __LINE__);
}

CEffectDispatch::~CEffectDispatch() {
    kvTrace("Entry:", __FILE__, "~CEffectDispatch", __LINE__);
    ReleaseStatesAndButterfly();
    kvTrace("Exit:", __FILE__, "~CEffectDispatch", __LINE__);
    m_flightPath.Destroy();
    m_targetPath.Destroy();
    // The cube and then the fade's part are destroyed by their own destructors, after this one.
}

void CEffectDispatch::Destroy() {
    ReleaseStatesAndButterfly();
    m_cube.Destroy();
    qxBlackout::Destroy();
}

void CEffectDispatch::ReleaseStatesAndButterfly() {
    ReleaseAndClear(m_pButterflyBegin);
    ReleaseAndClear(m_pButterflyEnd);
    ReleaseAndClear(m_pTextBegin);
    ReleaseAndClear(m_pTextEnd);
    DropButterfly();
}

void CEffectDispatch::DropButterfly() {
    if (!m_pButterfly) return;
    m_pButterfly->Cleanup();
    delete m_pButterfly;
    m_pButterfly = nullptr;
}

int CEffectDispatch::Init(const char* butterflyPath) {
    kvTrace("Entry:", __FILE__, "Init", __LINE__);
    if (!m_cube.Init()) {
        kvLog("CEffectDispatch::Init: Failure to init effect cube", 0);
        return E_FAIL;
    }
    if (FAILED(qxBlackout::Init())) {
        kvLog("CEffectDispatch::Init: Failure to init blackout", 0);
        return E_FAIL;
    }
    LoadButterfly();
    const int pathResult = LoadPaths(butterflyPath);
    if (pathResult < 0) return pathResult;
    const HRESULT hr = RecordStates();
    if (FAILED(hr)) return hr;
    kvTrace("Exit:", __FILE__, "Init", __LINE__);
    return 1;
}

// The butterfly is an extra: when its mesh cannot be made the show goes on without it.
void CEffectDispatch::LoadButterfly() {
    m_pButterfly = new (std::nothrow) CSkinMesh9(g_d3d_device);
    if (!m_pButterfly) {
        kvLog("CEffectDispatch::Init: Failure to create a skinned mesh object.", 0);
        TellViewer("butt2.x: out of memory for the butterfly; the show goes on without it");
        return;
    }
    const HRESULT hr = m_pButterfly->Load("butt2.x");
    if (FAILED(hr)) {
        kvLog("CEffectDispatch::Init: Failure to load a skinned mesh.", hr);
        TellViewer("butt2.x: the butterfly mesh could not be loaded; the show goes on without it");
        DropButterfly();
    }
}

// Reads the path: the named file, else the embedded one. A missing file stops the load; a
// damaged one leaves the butterfly out.
int CEffectDispatch::LoadPaths(const char* butterflyPath) {
    CDataBuffer bytes;
    if (!bytes.Load(butterflyPath, MAKEINTRESOURCEA(103), "BINARY")) {
        if (butterflyPath) kvFileProblem(butterflyPath);
        kvLog("CEffectDispatch::Init: Can not load butterfly path.", 0);
        return E_FAIL;
    }
    const DWORD size = bytes.GetSize();
    const std::string fault = ButterflyPathFault(bytes.GetData(), size);
    if (!fault.empty()) {
        const std::string source = butterflyPath ? butterflyPath : "the embedded butterfly path";
        kvLog(("CEffectDispatch::Init: butterfly path " + fault).c_str(), 0);
        kvFileProblem(source.c_str(), (fault + "; the show goes on without the butterfly").c_str());
        DropButterfly();
    }
    const int half = static_cast<int>(size / 2);
    // A refused path still gives both splines their four points at the origin, so nothing
    // reads past them; without the butterfly they are never evaluated.
    const BYTE* data = fault.empty() ? bytes.GetData() : nullptr;
    const int used = fault.empty() ? half : 0;
    if (FAILED(m_flightPath.SetPoints(data, used)) ||
        FAILED(m_targetPath.SetPoints(data ? data + half : nullptr, used))) {
        kvLog("CEffectDispatch::Init: Out of spline memory error.", 0);
        return E_FAIL;
    }
    return 1;
}

HRESULT CEffectDispatch::RecordStates() {
    IDirect3DDevice9* device = g_d3d_device;
    struct Step {
        bool stage;  // texture stage state of stage 0, else render state
        DWORD state, value;
    };
    const Step butterflyBegin[] = {{true, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                                   {false, D3DRS_ZENABLE, TRUE},
                                   {false, D3DRS_ALPHAREF, 127},
                                   {false, D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
                                   {false, D3DRS_ALPHATESTENABLE, TRUE},
                                   {false, D3DRS_ZWRITEENABLE, TRUE},
                                   {false, D3DRS_STENCILENABLE, TRUE}};
    const Step butterflyEnd[] = {{true, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
                                 {false, D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
                                 {false, D3DRS_ALPHAREF, 0},
                                 {false, D3DRS_ALPHATESTENABLE, FALSE},
                                 {false, D3DRS_ZWRITEENABLE, FALSE},
                                 {false, D3DRS_STENCILENABLE, FALSE},
                                 {false, D3DRS_ZENABLE, FALSE}};
    const Step textBegin[] = {{true, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                              {true, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                              {false, D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL},
                              {false, D3DRS_ALPHATESTENABLE, TRUE}};
    const Step textEnd[] = {{true, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
                            {true, D3DTSS_COLOROP, D3DTOP_MODULATE},
                            {false, D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
                            {false, D3DRS_ALPHATESTENABLE, FALSE}};
    struct Block {
        const Step* steps;
        int count;
        IDirect3DStateBlock9** out;
        const char* failure;
    } blocks[] = {
        {butterflyBegin, 7, &m_pButterflyBegin,
         "Failure to create begin render state in Effect Dispatch for Butterfly"},
        {butterflyEnd, 7, &m_pButterflyEnd,
         "Failure to create end render state in Effect Dispatch for Butterfly"},
        {textBegin, 4, &m_pTextBegin,
         "Failure to create butterfly text begin render state in Effect Dispatch"},
        {textEnd, 4, &m_pTextEnd,
         "Failure to create butterfly text end render state in Effect Dispatch"},
    };
    for (const Block& block : blocks) {
        HRESULT hr = device->BeginStateBlock();
        for (int i = 0; i < block.count && SUCCEEDED(hr); ++i) {
            const Step& s = block.steps[i];
            hr = s.stage
                     ? device->SetTextureStageState(
                           0, static_cast<D3DTEXTURESTAGESTATETYPE>(s.state), s.value)
                     : device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.state), s.value);
        }
        if (kvStateCallFailed(device, hr, __FILE__, __LINE__)) return hr;
        hr = device->EndStateBlock(block.out);
        if (FAILED(hr)) {
            kvLog(block.failure, hr);
            return E_FAIL;
        }
    }
    return S_OK;
}

bool CEffectDispatch::IsButterflyText(const char* name) const {
    for (const char* plaque : kPlaqueNames)
        if (std::strstr(name, plaque)) return true;
    return false;
}

void CEffectDispatch::RegisterButterflyText(const char* name, int index) {
    kvTrace("Entry:", __FILE__, "RegisterButterflyText", __LINE__);
    bool matched = false;
    for (int n = 0; n < 3; ++n) {
        if (std::strstr(name, kPlaqueNames[n]) && index >= 0 && index < kMaxTextures) {
            m_textNumber[index] = n;
            matched = true;
        }
    }
    if (!matched)
        kvLog("CRITICAL: Register Butterfly Text called with effect that doesn't exist!", E_FAIL);
    kvTrace("Exit:", __FILE__, "RegisterButterflyText", __LINE__);
}

// Scaled by s (growing to 40 over five seconds), spun about z then x at a radian per second,
// and stood at the point the camera looks at in its last seconds.
void CEffectDispatch::CubeWorldMatrix(float t, D3DXMATRIX* out) {
    const float s = t >= kCubeFullSize ? 40.0f : (t - kCubeStart) * 8.0f;
    D3DXMATRIX scale, rotZ, rotX, translation, a, b;
    D3DXMatrixScaling(&scale, s, s, s);
    D3DXMatrixRotationZ(&rotZ, t);
    D3DXMatrixRotationX(&rotX, t);
    D3DXMatrixTranslation(&translation, -60.0f, 220.0f, 0.0f);
    D3DXMatrixMultiply(&a, &scale, &rotZ);
    D3DXMatrixMultiply(&b, &a, &rotX);
    D3DXMatrixMultiply(out, &b, &translation);
}

// The butterfly at its flight point, eight times its model size, its z axis along the line
// to its target point and its y axis as near to up as that allows.
void CEffectDispatch::ButterflyWorldMatrix(float t, D3DXMATRIX* out) const {
    CSplinePoint p, q;
    m_flightPath.EvalQuadratic(p, t);
    m_targetPath.EvalQuadratic(q, t);
    const D3DXVECTOR3 P(p.x, p.y, p.z);
    D3DXVECTOR3 d = D3DXVECTOR3(q.x, q.y, q.z) - P;
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXVECTOR3 r, u;
    D3DXVec3Cross(&r, &d, &up);
    D3DXVec3Cross(&u, &r, &d);
    D3DXVec3Normalize(&r, &r);
    D3DXVec3Normalize(&u, &u);
    D3DXVec3Normalize(&d, &d);
    const D3DXMATRIX orientation(r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, d.x, d.y, d.z, 0, 0, 0, 0, 1);
    D3DXMATRIX scale, translation, scaled;
    D3DXMatrixScaling(&scale, 8.0f, 8.0f, 8.0f);
    D3DXMatrixTranslation(&translation, P.x, P.y, P.z);
    D3DXMatrixMultiply(&scaled, &scale, &orientation);
    D3DXMatrixMultiply(out, &scaled, &translation);
}

void CEffectDispatch::Update(float t, int param, const D3DXVECTOR3& eye) {
    if (t > kCubeStart) {
        CubeWorldMatrix(t, &m_matCubeWorld);
        // Renders the faces that look at the eye into their textures; restores render target 0.
        m_cube.RenderFaceEffects(t, param, m_matCubeWorld, eye);
    }
    // After its flight the butterfly keeps its last world matrix.
    if (m_pButterfly && t < FlightEnd()) ButterflyWorldMatrix(t, &m_matButterflyWorld);
}

HRESULT CEffectDispatch::BeginTextState(float t, int index) {
    HRESULT hr = m_pTextBegin ? m_pTextBegin->Apply() : E_FAIL;
    if (FAILED(hr)) {
        kvLog("CEffectDispatch - failure to apply text begin render state", hr);
        return hr;
    }
    const int n = (index >= 0 && index < kMaxTextures) ? m_textNumber[index] : -1;
    if (n < 0 || n > 2) {
        // Registration never makes such a number; the plaque stays hidden (reference 0).
        kvLog("CRITICAL FAILURE: Butterfly Texture system!", E_FAIL);
        m_fTextAlphaRef = 0.0f;
        return S_OK;
    }
    // The plaque's texels pass while their alpha is at most the reference, so the writing
    // appears in the order its alpha values give, from the plate (9) to the last stroke (255).
    m_fTextAlphaRef = (t - kPlaqueStart[n]) / kPlaqueLength[n] * 255.0f;
    if (m_fTextAlphaRef > 255.0f) m_fTextAlphaRef = 255.0f;
    const int reference = static_cast<int>(m_fTextAlphaRef);
    // Before its start the reference stays at the 0 of the end state: nothing passes.
    if (reference > 0) g_d3d_device->SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(reference));
    return S_OK;
}

HRESULT CEffectDispatch::EndTextState(float /*t*/, int /*index*/) {
    HRESULT hr = m_pTextEnd ? m_pTextEnd->Apply() : E_FAIL;
    if (FAILED(hr)) {
        kvLog("CEffectDispatch - failure to apply text end render state", hr);
        return hr;
    }
    if (static_cast<int>(m_fTextAlphaRef) > 0) g_d3d_device->SetRenderState(D3DRS_ALPHAREF, 0);
    return S_OK;
}

void CEffectDispatch::DrawButterfly(double timeStep) {
    if (m_pButterflyBegin) m_pButterflyBegin->Apply();
    m_pButterfly->Render(g_d3d_device, timeStep, &m_matButterflyWorld);
    if (m_pButterflyEnd) m_pButterflyEnd->Apply();
}

void CEffectDispatch::Draw(float t, int /*param*/) {
    const float step = t - m_fLastTime;
    m_fLastTime = t;
    if (t > kCubeStart) m_cube.Draw(m_matCubeWorld);
    if (m_pButterfly) {
        // The wings beat at a hundredth of the show's pace while it flies; hanging still
        // after the flight the animation stops.
        if (t < FlightEnd())
            DrawButterfly(static_cast<double>(step) * 0.01);
        else if (t < kButterflyGone)
            DrawButterfly(0.0);
    }
    if (t > kFadeStart) qxBlackout::Render(t - kFadeStart, kFadeLength);
}
