#pragma once
// CEffectDispatch: the show's scripted extras beside the exhibits. Built so far: the butterfly
// path and its placement, the three text plaques that write themselves in, and the recorded
// states for them. The butterfly mesh, the effect cube and the closing fade join later.

#include "Code/BSP/CameraSpline.h"
#include "Platform/d3d9/d3d9.h"
#include "Platform/d3dx/d3dx9math.h"

class CEffectDispatch {
public:
    static constexpr int kMaxTextures = 1000;

    CEffectDispatch();
    ~CEffectDispatch();
    CEffectDispatch(const CEffectDispatch&) = delete;
    CEffectDispatch& operator=(const CEffectDispatch&) = delete;

    int Init(const char* butterflyPath);
    bool IsButterflyText(const char* name) const;
    void RegisterButterflyText(const char* name, int index);
    void Update(float t, int param, const D3DXVECTOR3& eye);
    HRESULT BeginTextState(float t, int index);
    HRESULT EndTextState(float t, int index);
    void Draw(float t, int param);
    void Release();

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
    HRESULT RecordStates();
    void PlaceButterfly(float t);
};
