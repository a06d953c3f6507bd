#pragma once
// CCamera: the show's clock and eye. Each frame it reads the millisecond timer, follows two
// cubic B-spline paths (eye and target, one control point per second), adds the beat bounce
// and builds the view matrix and the matrix the level's frustum is made from. Its developer
// mode flies freely, holds still or edits the paths, which are saved when it is destroyed.

#include <windows.h>

#include <string>

#include "Code/BSP/CameraSpline.h"
#include "Code/BSP/CameraTechno.h"
#include "Platform/d3dx/d3dx9math.h"

class CMP3Playback;

enum { CAM_PLAY = 0, CAM_FLY = 1, CAM_HOLD = 2, CAM_EDIT = 3 };

struct CameraOverlayVertex {
    float x, y, z;
    DWORD color;
};

class CCamera {
public:
    CCamera();
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    HRESULT Init(const char* techFile, const char* pathFile, CMP3Playback* pMusic);
    HRESULT TechnoParse(const char* techFile);
    void Start();
    float Update(int polys);
    void SetViewTransform();
    void DrawEditOverlay();

    // Writes both paths to m_savePath through a new file that then replaces the old one, so
    // a failed save never loses the previous path. Called by the destructor when edited.
    bool SavePaths() const;

    CSpline m_posPath, m_lookPath;
    float m_fTime = 0.0f;
    float m_fFrameTime = 0.0f;
    DWORD m_lastTick = 0, m_startTick = 0;
    float m_fPitch;
    float m_fYaw = 0.0f;
    float m_fDistance = 200.0f;
    D3DXVECTOR3 m_vPos;
    CMP3Playback* m_pMusic = nullptr;
    int m_mode = CAM_PLAY;
    bool m_bKeyLatch = false;
    int m_editIndex = 0;
    bool m_bEditPositions = true;
    bool m_bSaveOnExit = false;
    std::string m_savePath = "camera.path";
    D3DXMATRIX m_matView;
    D3DXMATRIX m_matFrustumView;
    BeatTables m_beat;  // m_beatGap, m_beatAmp, m_beatLen
    int m_beatIndex = 0;
    float m_beatStart = 0.0f;
    D3DXVECTOR3 m_vBeatOffset;
    CameraOverlayVertex m_overlayVerts[65];

    // Status-line counters (frames and seconds since the title was last written).
    int m_statusFrames = 0;
    float m_statusSeconds = 0.0f;

    // The developer keys (Ctrl+R, F, T, E); kept separate so tests can drive them.
    void HandleModeKeys();
    void RestartPlay();

private:
    void FollowPath();
    void FreeFlyInput();
    void LookFromAngles();
    void EditorInput();
    void OrbitSelectedPoint();
    void BuildViewMatrices(const D3DXVECTOR3& target, D3DXVECTOR3 up);
    void UpdateBeatBounce();
    void UpdateStatusLine(int polys);
    void DrawOverlayCurve(const CSpline& path, DWORD color);
    void DrawOverlayPoints(const CSpline& path, DWORD color);
    CSpline& EditedPath() { return m_bEditPositions ? m_posPath : m_lookPath; }
};
