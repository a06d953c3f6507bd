#pragma once
// The bouncing ball: the red-and-white checkered ball spinning about two axes and bouncing
// between the walls, floor and ceiling of its screen.

#include "Code/Core/qx_3d_model_system.h"
#include "Code/Effects/Effect_Base.h"
#include "Platform/d3dx/d3dx9math.h"

class Effect_Amiga_Ball : public Effect_Base {
public:
    Effect_Amiga_Ball();
    ~Effect_Amiga_Ball() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    // The ball's world matrix at `time`.
    static D3DXMATRIX WorldAt(float time);

private:
    HRESULT init_state_block();

    C3dModel m_model;
};
