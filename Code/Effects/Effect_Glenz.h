#pragma once
// The glenz vectors: two nested translucent polyhedra tumbling about all three axes on a
// light grey ground. The inner solid is drawn from inside, the outer one from outside.

#include "Code/Core/qx_3d_model_system.h"
#include "Code/Effects/Effect_Base.h"
#include "Platform/d3dx/d3dx9math.h"

class Effect_Glenz : public Effect_Base {
public:
    Effect_Glenz();
    ~Effect_Glenz() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

private:
    HRESULT init_state_block();

    D3DXMATRIX m_matView;
    C3dModel m_outer;
    C3dModel m_inner;
    float m_fAngle = 0.0f;
};
