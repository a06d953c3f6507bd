/*
 * Runs the camera each frame. Init parses the beat script, then loads and checks the camera path,
 * splitting its bytes evenly between the position spline and the target spline. Start stamps the
 * timer, and each Update measures time from that stamp and dispatches on m_mode. In play mode it
 * evaluates both splines at the show time, then builds the view matrices with the beat bounce
 * added to eye and target. Edited paths are written back on destruction through a temporary file.
 */
#include "Code/BSP/Camera.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Code/BSP/CameraPathCheck.h"
#include "Code/BSP/MP3PlyBk.h"
#include "Code/BSP/LevelPlatform.h"
#include "Code/Core/DataBuffer.h"
#include "Code/Core/kvUtility.h"

namespace {

const float kPi = 3.14159265f;

// A half turn about y: takes the z-negated look-at space to a right-handed eye space.
const D3DXMATRIX kFlip(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);

D3DXVECTOR3 ToVector(const CSplinePoint& p) { return D3DXVECTOR3(p.x, p.y, p.z); }

}  // namespace

// The pitch starts at a quarter turn, and the beat tables and overlay vertices start zeroed.
CCamera::CCamera() : m_fPitch(kPi / 2), m_vPos(0, 0, 0), m_vBeatOffset(0, 0, 0) {
    kvTrace("Entry:", __FILE__, "CCamera", __LINE__);
    D3DXMatrixIdentity(&m_matView);
    D3DXMatrixIdentity(&m_matFrustumView);
    std::memset(&m_beat, 0, sizeof(m_beat));
    std::memset(m_overlayVerts, 0, sizeof(m_overlayVerts));
    kvTrace("Exit:", __FILE__, "CCamera", __LINE__);
}

CCamera::~CCamera() {
    kvTrace("Entry:", __FILE__, "~CCamera", __LINE__);
    // Saving happens before the splines are destroyed, because SavePaths reads their points.
    if (m_bSaveOnExit) SavePaths();
    kvTrace("Exit:", __FILE__, "~CCamera", __LINE__);
    m_posPath.Destroy();
    m_lookPath.Destroy();
}

bool CCamera::SavePaths() const {
    const std::string temporary = m_savePath + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    // An empty path writes nothing and still counts as written.
    const auto write = [file](const CSpline& path) {
        const std::size_t n = static_cast<std::size_t>(path.m_nPoints);
        return n == 0 || std::fwrite(path.m_pPoints, sizeof(CSplinePoint), n, file) == n;
    };
    bool ok = write(m_posPath) && write(m_lookPath);
    // The close result is checked even after a failed write, because buffered bytes reach the file
    // there. Either failure discards the temporary file and leaves the previous save untouched.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok || std::rename(temporary.c_str(), m_savePath.c_str()) != 0) {
        std::remove(temporary.c_str());
        kvLogText("CCamera: could not save the camera path to ", m_savePath.c_str(), "", "", "");
        return false;
    }
    return true;
}

HRESULT CCamera::Init(const char* techFile, const char* pathFile, CMP3Playback* pMusic) {
    kvTrace("Entry:", __FILE__, "Init", __LINE__);
    m_pMusic = pMusic;
    // Without a path file, saves go to the default name "camera.path".
    if (pathFile) {
        m_savePath = pathFile;  // the whole name, however long: a cut name would save elsewhere
    }
    // The beat script is parsed first; if it fails to load, the camera path is never read.
    if (FAILED(TechnoParse(techFile))) {
        kvLog("CCamera::Init: Can not techno file script.", 0);
        return E_FAIL;
    }
    CDataBuffer bytes;
    if (!bytes.Load(pathFile, MAKEINTRESOURCEA(102), "BINARY")) {
        if (pathFile) kvFileProblem(pathFile);
        kvLog("CCamera::Init: Can not load camera script.", 0);
        return E_FAIL;
    }
    // A point that is not a finite number would put the eye nowhere for the whole show; the
    // other flaws keep the flight and are named.
    const char* source = pathFile ? pathFile : "camera path";
    // Only non-finite points are fatal. The flaws CameraPathFlaw finds are reported, but the path
    // is still used.
    const std::string badPoint = FindNonFinitePathPoint(bytes.GetData(), bytes.GetSize());
    if (!badPoint.empty()) {
        kvFileProblem(source, badPoint.c_str());
        return E_FAIL;
    }
    const std::string flaw = CameraPathFlaw(bytes.GetData(), bytes.GetSize());
    if (!flaw.empty()) kvFileProblem(source, flaw.c_str());
    // The first half of the bytes holds the position spline and the second the target spline, e.g.
    // 2400 bytes gives 1200 each. With an odd size the last byte is left out.
    const int half = static_cast<int>(bytes.GetSize() / 2);
    if (FAILED(m_posPath.SetPoints(bytes.GetData(), half)) ||
        FAILED(m_lookPath.SetPoints(bytes.GetData() + half, half))) {
        kvLog("CCamera::Init: Out of memory error.", 0);
        return E_FAIL;
    }
    kvTrace("Exit:", __FILE__, "Init", __LINE__);
    return S_OK;
}

HRESULT CCamera::TechnoParse(const char* techFile) {
    kvTrace("Entry:", __FILE__, "TechnoParse", __LINE__);
    CDataBuffer bytes;
    if (!bytes.Load(techFile, MAKEINTRESOURCEA(104), "BINARY")) {
        if (techFile) kvFileProblem(techFile);
        return E_FAIL;
    }
    std::vector<std::string> rowFaults;
    // Faulty rows are reported per row, but parsing still returns success once the script is
    // loaded.
    ParseBeatScript(bytes.GetData(), bytes.GetSize(), m_beat, &rowFaults);
    for (const std::string& fault : rowFaults) kvFileProblem(techFile ? techFile : "beat script", fault.c_str());
    // The beat cursor is rewound so the bounce starts from the first gap.
    m_beatIndex = 0;
    m_beatStart = m_beat.gap[0];
    kvTrace("Exit:", __FILE__, "TechnoParse", __LINE__);
    return S_OK;
}

void CCamera::Start() {
    kvTrace("Entry:", __FILE__, "Start", __LINE__);
    // Both stamps take the same value, so the first Update sees a frame time of zero. Start must
    // come before Update, or the show time is measured from zero.
    m_startTick = m_lastTick = timeGetTime();
    kvTrace("Exit:", __FILE__, "Start", __LINE__);
}

float CCamera::Update(int polys) {
    const DWORD now = timeGetTime();
    // The unsigned DWORD subtraction survives the timer wrapping, e.g. a start of 0xFFFFFF00 and a
    // now of 0x100 gives 512 ms.
    m_fFrameTime = static_cast<float>(now - m_lastTick) * 0.001f;
    m_lastTick = now;
    m_fTime = static_cast<float>(now - m_startTick) * 0.001f;

    // Mode keys are read before the dispatch, so a change of mode applies in the same frame.
    HandleModeKeys();
    switch (m_mode) {
    case CAM_PLAY:
        FollowPath();
        break;
    case CAM_FLY:
        FreeFlyInput();
        LookFromAngles();
        break;
    case CAM_HOLD:
        LookFromAngles();
        break;
    case CAM_EDIT:
        EditorInput();
        OrbitSelectedPoint();
        break;
    default:
        break;
    }
    if (g_debug_mode == 1) UpdateStatusLine(polys);
    return m_fTime;
}

void CCamera::FollowPath() {
    CSplinePoint position, target;
    // Both splines are evaluated at the same time, so eye and target move in step.
    m_posPath.EvalCubic(position, m_fTime);
    m_lookPath.EvalCubic(target, m_fTime);
    m_vPos = ToVector(position);
    BuildViewMatrices(ToVector(target), D3DXVECTOR3(0, 1, 0));
}

void CCamera::UpdateBeatBounce() {
    float tau = m_fTime;
    if (m_pMusic) {
        const float musicTime = m_pMusic->GetTime();
        // The music's clock drives the bounce once it reports a nonzero time; before that the
        // timer does.
        if (musicTime != 0.0f) tau = musicTime;
    }
    m_vBeatOffset = D3DXVECTOR3(0, 0, 0);
    // The offset is zeroed first, so the other modes never carry a leftover bounce.
    if (m_mode != CAM_PLAY) return;
    m_vBeatOffset.y = BeatBounce(m_beat, m_beatIndex, m_beatStart, tau);
}

void CCamera::BuildViewMatrices(const D3DXVECTOR3& target, D3DXVECTOR3 up) {
    UpdateBeatBounce();
    D3DXVECTOR3 eye = m_vPos + m_vBeatOffset;
    D3DXVECTOR3 at = target + m_vBeatOffset;
    D3DXMatrixLookAtLH(&m_matView, &eye, &at, &up);
    // The frustum matrix is built from the same eye, target and up mirrored in z, then composed
    // with kFlip. m_matView stays the one that SetViewTransform sends to the device.
    eye.z = -eye.z;
    at.z = -at.z;
    up.z = -up.z;
    D3DXMATRIX look;
    D3DXMatrixLookAtLH(&look, &eye, &at, &up);
    D3DXMatrixMultiply(&m_matFrustumView, &look, &kFlip);
}

void CCamera::SetViewTransform() { g_d3d_device->SetTransform(D3DTS_VIEW, &m_matView); }
