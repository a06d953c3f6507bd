#pragma once
// The texture tunnel: a textured tube seen by a camera that swings back and forth along it
// and turns.

#include "Code/Core/qx_3d_model_system.h"
#include "Code/Effects/Effect_Base.h"
#include "Platform/d3dx/d3dx9math.h"

class Effect_TextureTunnel : public Effect_Base {
public:
    Effect_TextureTunnel();
    ~Effect_TextureTunnel() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    // The camera's view matrix at `time`.
    static D3DXMATRIX ViewAt(float time);

private:
    HRESULT init_state_block();

    C3dModel m_model;
};
