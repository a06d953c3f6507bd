#include "Code/BSP/EffectDispatch.h"

#include <cstring>
#include <string>

#include "Code/BSP/LevelPlatform.h"
#include "Code/Core/DataBuffer.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Platform/system/Resources.h"

namespace {

// The three text plaques: the name each level texture carries, and when each writes itself in.
const char* const kPlaqueNames[3] = {"butterfly_text_1", "butterfly_text_2", "butterfly_text_3"};
const float kPlaqueStart[3] = {1.5f, 5.9f, 10.0f};
const float kPlaqueLength[3] = {1.5f, 1.6f, 1.2f};

template <class T>
void ReleaseAndClear(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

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
    Release();
    kvTrace("Exit:", __FILE__, "~CEffectDispatch", __LINE__);
    m_flightPath.Destroy();
    m_targetPath.Destroy();
}

void CEffectDispatch::Release() {
    ReleaseAndClear(m_pButterflyBegin);
    ReleaseAndClear(m_pButterflyEnd);
    ReleaseAndClear(m_pTextBegin);
    ReleaseAndClear(m_pTextEnd);
}

int CEffectDispatch::Init(const char* butterflyPath) {
    kvTrace("Entry:", __FILE__, "Init", __LINE__);
    CDataBuffer bytes;
    if (!bytes.Load(butterflyPath, MAKEINTRESOURCEA(103), "BINARY")) {
        if (butterflyPath) kvFileProblem(butterflyPath);
        kvLog("CEffectDispatch::Init: Can not load butterfly path.", 0);
        return E_FAIL;
    }
    // A point that is not a finite number would put the butterfly nowhere.
    const std::string badPoint = FindNonFinitePathPoint(bytes.GetData(), bytes.GetSize());
    if (!badPoint.empty()) {
        kvFileProblem(butterflyPath ? butterflyPath : "butterfly path", badPoint.c_str());
        return E_FAIL;
    }
    const int half = static_cast<int>(bytes.GetSize() / 2);
    if (FAILED(m_flightPath.SetPoints(bytes.GetData(), half)) ||
        FAILED(m_targetPath.SetPoints(bytes.GetData() + half, half))) {
        kvLog("CEffectDispatch::Init: Out of spline memory error.", 0);
        return E_FAIL;
    }
    const HRESULT hr = RecordStates();
    if (FAILED(hr)) return hr;
    kvTrace("Exit:", __FILE__, "Init", __LINE__);
    return 1;
}

HRESULT CEffectDispatch::RecordStates() {
    IDirect3DDevice9* device = g_d3d_device;
    struct Step {
        bool stage;  // texture stage state of stage 0, else render state
        DWORD state, value;
    };
    const Step butterflyBegin[] = {{true, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {false, D3DRS_ZENABLE, TRUE},
                                   {false, D3DRS_ALPHAREF, 127},
                                   {false, D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
                                   {false, D3DRS_ALPHATESTENABLE, TRUE}, {false, D3DRS_ZWRITEENABLE, TRUE},
                                   {false, D3DRS_STENCILENABLE, TRUE}};
    const Step butterflyEnd[] = {{true, D3DTSS_ALPHAOP, D3DTOP_DISABLE}, {false, D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
                                 {false, D3DRS_ALPHAREF, 0}, {false, D3DRS_ALPHATESTENABLE, FALSE},
                                 {false, D3DRS_ZWRITEENABLE, FALSE}, {false, D3DRS_STENCILENABLE, FALSE},
                                 {false, D3DRS_ZENABLE, FALSE}};
    const Step textBegin[] = {{true, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {true, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                              {false, D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL}, {false, D3DRS_ALPHATESTENABLE, TRUE}};
    const Step textEnd[] = {{true, D3DTSS_ALPHAOP, D3DTOP_DISABLE}, {true, D3DTSS_COLOROP, D3DTOP_MODULATE},
                            {false, D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, {false, D3DRS_ALPHATESTENABLE, FALSE}};
    struct Block {
        const Step* steps;
        int count;
        IDirect3DStateBlock9** out;
        const char* failure;
    } blocks[] = {
        {butterflyBegin, 7, &m_pButterflyBegin, "Failure to create begin render state in Effect Dispatch for Butterfly"},
        {butterflyEnd, 7, &m_pButterflyEnd, "Failure to create end render state in Effect Dispatch for Butterfly"},
        {textBegin, 4, &m_pTextBegin, "Failure to create butterfly text begin render state in Effect Dispatch"},
        {textEnd, 4, &m_pTextEnd, "Failure to create butterfly text end render state in Effect Dispatch"},
    };
    for (const Block& block : blocks) {
        HRESULT hr = device->BeginStateBlock();
        for (int i = 0; i < block.count && SUCCEEDED(hr); ++i) {
            const Step& s = block.steps[i];
            hr = s.stage ? device->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(s.state), s.value)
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
    if (!matched) kvLog("CRITICAL: Register Butterfly Text called with effect that doesn't exist!", E_FAIL);
    kvTrace("Exit:", __FILE__, "RegisterButterflyText", __LINE__);
}

void CEffectDispatch::PlaceButterfly(float t) {
    CSplinePoint p, q;
    m_flightPath.EvalQuadratic(p, t);
    m_targetPath.EvalQuadratic(q, t);
    const D3DXVECTOR3 P(p.x, p.y, p.z);
    D3DXVECTOR3 d = D3DXVECTOR3(q.x, q.y, q.z) - P;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 r, u;
    D3DXVec3Cross(&r, &d, &up);
    D3DXVec3Cross(&u, &r, &d);
    D3DXVec3Normalize(&r, &r);
    D3DXVec3Normalize(&u, &u);
    D3DXVec3Normalize(&d, &d);
    const D3DXMATRIX orientation(r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, d.x, d.y, d.z, 0, 0, 0, 0, 1);
    D3DXMATRIX scale, translation, scaled;
    D3DXMatrixScaling(&scale, 8, 8, 8);
    D3DXMatrixTranslation(&translation, P.x, P.y, P.z);
    D3DXMatrixMultiply(&scaled, &scale, &orientation);
    D3DXMatrixMultiply(&m_matButterflyWorld, &scaled, &translation);
}

void CEffectDispatch::Update(float t, int /*param*/, const D3DXVECTOR3& /*eye*/) {
    if (t > 275.0f) {
        const float s = t >= 280.0f ? 40.0f : (t - 275.0f) * 8.0f;
        D3DXMATRIX scale, rotZ, rotX, translation, a, b;
        D3DXMatrixScaling(&scale, s, s, s);
        D3DXMatrixRotationZ(&rotZ, t);
        D3DXMatrixRotationX(&rotX, t);
        D3DXMatrixTranslation(&translation, -60, 220, 0);
        D3DXMatrixMultiply(&a, &scale, &rotZ);
        D3DXMatrixMultiply(&b, &a, &rotX);
        D3DXMatrixMultiply(&m_matCubeWorld, &b, &translation);
        // The cube's faces are rendered here once the effect cube exists.
    }
    if (t < static_cast<float>(m_flightPath.m_nPoints - 2)) PlaceButterfly(t);
}

HRESULT CEffectDispatch::BeginTextState(float t, int index) {
    HRESULT hr = m_pTextBegin ? m_pTextBegin->Apply() : E_FAIL;
    if (FAILED(hr)) {
        kvLog("CEffectDispatch - failure to apply text begin render state", hr);
        return hr;
    }
    const int n = (index >= 0 && index < kMaxTextures) ? m_textNumber[index] : -1;
    if (n < 0 || n > 2) {
        kvLog("CRITICAL FAILURE: Butterfly Texture system!", E_FAIL);
        return E_FAIL;
    }
    m_fTextAlphaRef = (t - kPlaqueStart[n]) / kPlaqueLength[n] * 255.0f;
    if (m_fTextAlphaRef > 255.0f) m_fTextAlphaRef = 255.0f;
    const int reference = static_cast<int>(m_fTextAlphaRef);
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

void CEffectDispatch::Draw(float t, int /*param*/) {
    // The time step drives the butterfly's animation once its mesh is drawn here; the cube
    // (after 275 s) and the fade (after 310 s) join with their classes.
    m_fLastTime = t;
}
