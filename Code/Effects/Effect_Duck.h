#pragma once
// The duck: a lit rubber duck swimming in a circle of radius 10 about the origin.

#include "Code/Core/qx_3d_model_system.h"
#include "Code/Effects/Effect_Base.h"
#include "Platform/d3dx/d3dx9math.h"

class Effect_Duck : public Effect_Base {
public:
    Effect_Duck();
    ~Effect_Duck() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

private:
    HRESULT init_state_block();

    D3DXMATRIX m_matView;
    C3dModel m_model;
    float m_fAngle = 0.0f;
};
