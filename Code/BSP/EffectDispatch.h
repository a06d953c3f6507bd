#pragma once
// CEffectDispatch: the show's scripted extras beside the exhibits. A skinned butterfly flies
// its own path in front of the camera during the first seconds, the three text plaques write
// themselves in while it flies, the effect cube grows into view near the end, and the fade
// (the blackout this class is built on) darkens the picture to black over the last ten
// seconds. The level initialises it while loading and calls it every frame: Update before the
// back buffer is cleared, BeginTextState/EndTextState around each plaque texture, Draw after
// the level.

#include <d3d9.h>

#include "Code/BSP/CameraSpline.h"
#include "Code/BSP/EffectCube.h"
#include "Code/BSP/qxBlackout.h"
#include "Platform/d3dx/d3dx9math.h"

class CSkinMesh9;

class CEffectDispatch : public qxBlackout {
public:
    static constexpr int kMaxTextures = 1000;

    CEffectDispatch();
    ~CEffectDispatch() override;
    CEffectDispatch(const CEffectDispatch&) = delete;
    CEffectDispatch& operator=(const CEffectDispatch&) = delete;

    // 1 on success; negative when the show cannot go on (the level load then stops). A
    // butterfly that cannot be shown (its mesh or a damaged path file) only leaves it out.
    int Init(const char* butterflyPath);
    bool IsButterflyText(const char* name) const;
    void RegisterButterflyText(const char* name, int index);
    // Places the butterfly and, late in the show, the cube for show time t; the cube's faces
    // are rendered into their textures here, before the back buffer is cleared.
    void Update(float t, int param, const D3DXVECTOR3& eye);
    HRESULT BeginTextState(float t, int index);
    HRESULT EndTextState(float t, int index);
    // Draws the cube (after 275 s), the butterfly and, after 310 s, the fade.
    void Draw(float t, int param);
    // Releases every device object: the recorded states, the butterfly mesh, the cube and the
    // fade's own, so the level can be torn down before the device.
    void Destroy() override;

    // Whether the butterfly flies this show (its mesh loaded and its path is sound).
    bool HasButterfly() const { return m_pButterfly != nullptr; }

    // The world matrices the frame's Update built.
    static void CubeWorldMatrix(float t, D3DXMATRIX* out);
    void ButterflyWorldMatrix(float t, D3DXMATRIX* out) const;

    CEffectCube m_cube;
    CSkinMesh9* m_pButterfly = nullptr;
    int m_textNumber[kMaxTextures];
    float m_fLastTime = 0.0f;
    D3DXMATRIX m_matCubeWorld, m_matButterflyWorld;
    CSpline m_flightPath, m_targetPath;
    IDirect3DStateBlock9* m_pButterflyBegin = nullptr;
    IDirect3DStateBlock9* m_pButterflyEnd = nullptr;
    IDirect3DStateBlock9* m_pTextBegin = nullptr;
    IDirect3DStateBlock9* m_pTextEnd = nullptr;
    float m_fTextAlphaRef = 0.0f;

private:
    // The fade's own Init runs inside Init(path); it is not a second way to set this up.
    using qxBlackout::Init;

    void LoadButterfly();
    int LoadPaths(const char* butterflyPath);
    void DropButterfly();
    void ReleaseStatesAndButterfly();
    HRESULT RecordStates();
    // The seconds the butterfly flies: until two points before the end of its path.
    float FlightEnd() const { return static_cast<float>(m_flightPath.m_nPoints - 2); }
    void DrawButterfly(double timeStep);
};
