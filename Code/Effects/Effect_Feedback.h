#pragma once
// Video feedback: every frame the previous picture is drawn again, a little larger and
// turned, with a small turning flag on top; the result fills the exhibit's texture and the
// two working targets swap roles, so the flag leaves a spiralling trail. It runs on the
// system tick, not on the show time.

#include "Code/Effects/Effect_Base.h"

class Effect_Feedback : public Effect_Base {
public:
    Effect_Feedback();
    ~Effect_Feedback() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    IDirect3DTexture9* m_Oldscene_Texture;
    IDirect3DTexture9* m_Scratch_Texture;
    IDirect3DTexture9* m_Overlay_Texture;
    IDirect3DVertexBuffer9* m_pVB;
    float m_fSpeed;           // grows with the time since Init
    DWORD m_dwStartTick;
    float m_fOldsceneAngle;   // degrees
    float m_fOldsceneSpeed;
    float m_fOverlayAngle;    // degrees
    float m_fOverlaySpeed;
    int m_nTriangles;

private:
    HRESULT Init_VB();
    HRESULT InitStateBlock();
    HRESULT ClearWorkingTextures();
    void UpdateAngles();
};
