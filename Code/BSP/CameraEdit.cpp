// The camera's developer mode: the Ctrl keys that switch modes, free flight, holding still,
// the path editor with its overlay, and the status line in the window title.

#include <windows.h>
#include <mmsystem.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Code/BSP/Camera.h"
#include "Code/BSP/MP3PlyBk.h"
#include "Code/BSP/LevelPlatform.h"
#include "Code/Core/kvUtility.h"

namespace {

// Kept to single precision so the angle arithmetic below stays in float.
const float kPi = 3.14159265f;
const UINT kBeepIconHand = 0x00000010;  // MB_ICONHAND: the "cannot go further" beep

// The high bit of GetKeyState is set while the key is held, so this tests the key's current state
// rather than a press since the last call.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Render states take a DWORD, so a float state such as the point size is passed as its raw bit
// pattern; memcpy copies the bits without breaking aliasing rules.
DWORD AsDword(float value) {
    DWORD bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

void CCamera::RestartPlay() {
    m_mode = CAM_PLAY;
    const DWORD now = timeGetTime();
    // Past the seventh point, play restarts six seconds before the edited point. With m_editIndex
    // 10 the start tick is put 4000 ms in the past and the music is seeked by 4000, so the camera
    // clock and the music agree; at 6 or below play starts from the beginning.
    m_startTick = m_editIndex > 6 ? now - static_cast<DWORD>(m_editIndex) * 1000u + 6000u : now;
    if (m_pMusic) {
        m_pMusic->Play();
        if (m_editIndex > 6) m_pMusic->Seek(m_editIndex * 1000 - 6000);
    }
    // The beat walk restarts at row 0, whose first beat begins gap[0] after the start.
    m_beatIndex = 0;
    m_beatStart = m_beat.gap[0];
}

// Acts only while Ctrl is held. The letters are tested in turn, so with several held the last one
// tested sets the mode; every mode but play stops the music.
void CCamera::HandleModeKeys() {
    if (!KeyDown(VK_CONTROL)) return;
    if (KeyDown('R')) RestartPlay();
    if (KeyDown('F')) {
        m_mode = CAM_FLY;
        // Centring the cursor lets FreeFlyInput read the first mouse move as an offset from (320,
        // 240).
        SetCursorPos(320, 240);
        if (m_pMusic) m_pMusic->Stop();
    }
    if (KeyDown('T')) {
        m_mode = CAM_HOLD;
        if (m_pMusic) m_pMusic->Stop();
    }
    if (KeyDown('E')) {
        m_mode = CAM_EDIT;
        m_bSaveOnExit = true;
        if (m_pMusic) m_pMusic->Stop();
    }
}

// The mouse offset from the centre turns the view, and the cursor is re-centred each frame. With
// dt 0.01, a move of 40 pixels right lowers yaw by 0.1, and the arrows move 2 units (200 units per
// second).
void CCamera::FreeFlyInput() {
    const float dt = m_fFrameTime;
    const float s = 100.0f * dt * 2.0f;
    POINT cursor{320, 240};
    GetCursorPos(&cursor);
    SetCursorPos(320, 240);
    m_fYaw += static_cast<float>(320 - cursor.x) * dt * 0.25f;
    m_fPitch -= static_cast<float>(240 - cursor.y) * dt * 0.16666667f;
    // d points opposite to the view (LookFromAngles looks at m_vPos - d), so Up subtracts it to
    // move forward; Left and Right strafe along the horizontal perpendicular of yaw.
    const D3DXVECTOR3 d(std::cos(m_fPitch) * std::cos(m_fYaw), std::sin(m_fPitch),
                        std::cos(m_fPitch) * std::sin(m_fYaw));
    if (KeyDown(VK_UP)) m_vPos -= s * d;
    if (KeyDown(VK_DOWN)) m_vPos += s * d;
    if (KeyDown(VK_LEFT)) {
        m_vPos.x += s * std::sin(m_fYaw);
        m_vPos.z -= s * std::cos(m_fYaw);
    }
    if (KeyDown(VK_RIGHT)) {
        m_vPos.x -= s * std::sin(m_fYaw);
        m_vPos.z += s * std::cos(m_fYaw);
    }
}

void CCamera::LookFromAngles() {
    const float cy = std::cos(m_fYaw), sy = std::sin(m_fYaw);
    const float cp = std::cos(m_fPitch), sp = std::sin(m_fPitch);
    const D3DXVECTOR3 target = m_vPos - D3DXVECTOR3(cy * cp, sp, sy * cp);
    // The up vector is the derivative of the direction with respect to pitch, which stays
    // perpendicular to the view, so looking straight up or down still gives a usable view.
    BuildViewMatrices(target, D3DXVECTOR3(-cy * sp, cp, -sy * sp));
}

void CCamera::EditorInput() {
    const float dt = m_fFrameTime;
    // Both paths are indexed by the same point number, so the selection is clamped to the shorter
    // one; with no points nothing is edited.
    const int count = m_posPath.m_nPoints < m_lookPath.m_nPoints ? m_posPath.m_nPoints : m_lookPath.m_nPoints;
    if (count <= 0) return;
    if (m_editIndex >= count) m_editIndex = count - 1;
    if (m_editIndex < 0) m_editIndex = 0;
    CSplinePoint& P = EditedPath().m_pPoints[m_editIndex];

    // Ctrl adjusts the orbit (pitch and distance) that OrbitSelectedPoint uses; otherwise Left and
    // Right turn the orbit, and Up and Down move the point, vertically when Shift is held.
    if (KeyDown(VK_CONTROL)) {
        if (KeyDown(VK_UP)) m_fPitch += kPi * dt;
        if (KeyDown(VK_DOWN)) m_fPitch -= kPi * dt;
        if (KeyDown(VK_LEFT)) m_fDistance -= 100.0f * dt;
        if (KeyDown(VK_RIGHT)) m_fDistance += 100.0f * dt;
        m_bKeyLatch = false;
    } else {
        if (KeyDown(VK_LEFT)) m_fYaw += kPi * dt;
        if (KeyDown(VK_RIGHT)) m_fYaw -= kPi * dt;
        if (KeyDown(VK_SHIFT)) {
            if (KeyDown(VK_UP)) P.y += 100.0f * dt;
            if (KeyDown(VK_DOWN)) P.y -= 100.0f * dt;
        } else {
            // Down moves the point along (cos yaw, sin yaw), towards the orbiting eye, and Up
            // moves it away, both at 100 units per second.
            if (KeyDown(VK_DOWN)) {
                P.x += std::cos(m_fYaw) * dt * 100.0f;
                P.z += std::sin(m_fYaw) * dt * 100.0f;
            }
            if (KeyDown(VK_UP)) {
                P.x -= std::cos(m_fYaw) * dt * 100.0f;
                P.z -= std::sin(m_fYaw) * dt * 100.0f;
            }
        }
    }
    if (KeyDown(VK_HOME)) m_bEditPositions = true;
    if (KeyDown(VK_END)) m_bEditPositions = false;

    const bool pageUp = KeyDown(VK_PRIOR), pageDown = KeyDown(VK_NEXT);
    const bool insert = KeyDown(VK_INSERT), remove = KeyDown(VK_DELETE);
    // Page Up, Page Down, Insert and Delete act once per press: the first action sets the latch,
    // and it clears only when all four keys are up.
    if (!m_bKeyLatch) {
        if (pageUp) {
            m_bKeyLatch = true;
            if (m_editIndex + 1 < m_posPath.m_nPoints) ++m_editIndex;
            else MessageBeep(kBeepIconHand);
        }
        if (pageDown) {
            m_bKeyLatch = true;
            if (m_editIndex > 0) --m_editIndex;
            else MessageBeep(kBeepIconHand);
        }
        // The selected point is duplicated on both paths and the selection moves to the copy, so
        // the two paths stay the same length.
        if (insert) {
            m_bKeyLatch = true;
            m_posPath.InsertPoint(m_editIndex);
            m_lookPath.InsertPoint(m_editIndex);
            ++m_editIndex;
        }
        // The point is removed from both paths and the one before it becomes the selection.
        if (remove) {
            m_bKeyLatch = true;
            m_posPath.DeletePoint(m_editIndex);
            m_lookPath.DeletePoint(m_editIndex);
            if (m_editIndex != 0) --m_editIndex;
        }
    }
    if (!pageUp && !pageDown && !insert && !remove) m_bKeyLatch = false;
}

// Places the eye m_fDistance from the selected point, in the direction given by yaw and pitch, and
// looks at the point. Yaw 0, pitch 0 and distance 50 put the eye at the point plus (50, 0, 0).
void CCamera::OrbitSelectedPoint() {
    const CSpline& path = EditedPath();
    if (m_editIndex < 0 || m_editIndex >= path.m_nPoints) return;
    const CSplinePoint& p = path.m_pPoints[m_editIndex];
    const D3DXVECTOR3 P(p.x, p.y, p.z);
    const float cy = std::cos(m_fYaw), sy = std::sin(m_fYaw);
    const float cp = std::cos(m_fPitch), sp = std::sin(m_fPitch);
    m_vPos = P + m_fDistance * D3DXVECTOR3(cp * cy, sp, sy * cp);
    BuildViewMatrices(P, D3DXVECTOR3(-sp * cy, cp, -sy * sp));
}

// Frames and seconds accumulate until more than a second has passed, so the frame count shown is
// the frame rate over that window. In edit mode the time field shows the selected point index
// instead of the clock.
void CCamera::UpdateStatusLine(int polys) {
    ++m_statusFrames;
    m_statusSeconds += m_fFrameTime;
    if (m_statusSeconds <= 1.0f) return;
    char title[256];
    std::snprintf(title, sizeof title, "FPS: %d Time: %f World Polys: %d Location: <%.3f,%.3f,%.3f>", m_statusFrames,
                  m_mode == CAM_EDIT ? static_cast<double>(m_editIndex) : static_cast<double>(m_fTime), polys,
                  static_cast<double>(m_vPos.x), static_cast<double>(m_vPos.y), static_cast<double>(m_vPos.z));
    SetWindowTextA(g_window, title);
    m_statusFrames = 0;
    m_statusSeconds = 0.0f;
}

void CCamera::DrawOverlayCurve(const CSpline& path, DWORD color) {
    const int e = m_editIndex;
    int n = 0;
    // Samples the cubic every eighth of a unit, from five units before the selected point (or from
    // the start) to three after. It stops where the curve would run past its last segment, and 65
    // samples fill the window exactly.
    for (float u = e >= 5 ? -5.0f : static_cast<float>(-e); u <= 3.0f && e + u + 3 < path.m_nPoints && n < 65;
         u += 0.125f) {
        CSplinePoint p;
        path.EvalCubic(p, static_cast<float>(e) + u);
        // Alpha fades to 0 at both ends and peaks just before the point: 0 at u = -5 and at u = 3,
        // 180 at u = 0, 192 at u = -1.
        const float alpha = 180.0f - 24.0f * u - 12.0f * u * u;
        // The alpha goes in the top byte of the diffuse colour; the colour itself comes from the
        // texture factor set below.
        m_overlayVerts[n++] = {p.x, p.y, p.z, static_cast<DWORD>(static_cast<int>(alpha)) << 24};
    }
    g_d3d_device->SetRenderState(D3DRS_TEXTUREFACTOR, color);
    // Each vertex is three floats and a DWORD, 16 bytes, and n vertices make n - 1 line segments.
    if (n > 1) g_d3d_device->DrawPrimitiveUP(D3DPT_LINESTRIP, static_cast<UINT>(n - 1), m_overlayVerts, 16);
}

void CCamera::DrawOverlayPoints(const CSpline& path, DWORD color) {
    const int e = m_editIndex;
    int n = 0;
    // Takes up to eight control points on each side of the selected one, never before the first or
    // past the last.
    for (int s = e >= 8 ? -8 : -e; s <= 8 && e + s < path.m_nPoints && n < 65; ++s) {
        const CSplinePoint& p = path.m_pPoints[e + s];
        // Alpha is 255 at the selected point and falls to 0 eight points away (3.98438 × 64 ≈
        // 255).
        const float alpha = 255.0f - 3.98438f * static_cast<float>(s * s);
        m_overlayVerts[n++] = {p.x, p.y, p.z, static_cast<DWORD>(static_cast<int>(alpha)) << 24};
    }
    g_d3d_device->SetRenderState(D3DRS_TEXTUREFACTOR, color);
    if (n > 1) g_d3d_device->DrawPrimitiveUP(D3DPT_LINESTRIP, static_cast<UINT>(n - 1), m_overlayVerts, 16);
    if (n > 0) g_d3d_device->DrawPrimitiveUP(D3DPT_POINTLIST, static_cast<UINT>(n), m_overlayVerts, 16);
}

void CCamera::DrawEditOverlay() {
    if (m_mode != CAM_EDIT) return;
    // Drawn only in edit mode, and only when the selection exists on both paths.
    if (m_editIndex < 0 || m_editIndex >= m_posPath.m_nPoints || m_editIndex >= m_lookPath.m_nPoints) return;
    IDirect3DDevice9* device = g_d3d_device;
    D3DXMATRIX identity;
    // Path points are already in world coordinates, so the world transform is the identity.
    D3DXMatrixIdentity(&identity);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_POINTSIZE, AsDword(4.0f));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Stage 0 takes its colour from the texture factor and its alpha from each vertex's diffuse,
    // so one vertex array serves every path colour.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);

    DrawOverlayCurve(m_posPath, 0xFF40FFC0);
    DrawOverlayCurve(m_lookPath, 0xFFFFC040);
    DrawOverlayPoints(m_posPath, 0xFF40FF60);
    DrawOverlayPoints(m_lookPath, 0xFFFF6040);

    // The two selected points are drawn white straight from the spline arrays, which hold 12-byte
    // XYZ points.
    device->SetFVF(D3DFVF_XYZ);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &m_posPath.m_pPoints[m_editIndex], 12);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &m_lookPath.m_pPoints[m_editIndex], 12);

    // After the overlay, the point size returns to 1, blending is turned off and stage 0 reads the
    // texture again.
    device->SetRenderState(D3DRS_POINTSIZE, AsDword(1.0f));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}
