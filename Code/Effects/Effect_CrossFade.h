#pragma once
// The crossfade: a 256x512 picture holds two images one above the other; the upper image
// fades in over the lower one, holds, and fades out again, back and forth.

#include "Code/Effects/Effect_Base.h"

class Effect_CrossFade : public Effect_Base {
public:
    Effect_CrossFade();
    ~Effect_CrossFade() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    // Advances the fade to show time `time` and sets m_nAlpha, the upper image's alpha.
    void FadeStep(float time);

    IDirect3DVertexBuffer9* m_pVB;
    IDirect3DTexture9* m_pTexture;
    float m_fFadeBase;
    bool m_bFadeDirection;
    DWORD m_nAlpha;

private:
    HRESULT init_state_block();
};
