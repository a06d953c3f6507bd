#pragma once
// The texture flow: a tileable 256x256 picture streaming diagonally across the screen.

#include "Code/Effects/Effect_Base.h"

class Effect_Flow : public Effect_Base {
public:
    Effect_Flow();
    ~Effect_Flow() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    IDirect3DVertexBuffer9* m_pVB;
    IDirect3DTexture9* m_pTexture;

private:
    HRESULT init_state_block();
};
