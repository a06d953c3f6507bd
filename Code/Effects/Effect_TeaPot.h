/*
 * Declares the teapot effect, which owns its model, the view matrix fixed at Init and the light
 * its state block records.
 */
#pragma once
// The teapot: lit by one directional light, turning about two axes.

#include "Code/Core/qx_3d_model_system.h"
#include "Code/Effects/Effect_Base.h"
#include "Platform/d3dx/d3dx9math.h"

class Effect_TeaPot : public Effect_Base {
public:
    Effect_TeaPot();
    ~Effect_TeaPot() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    // All zeros until init_state_block fills it.
    const D3DLIGHT9& Light() const { return m_light; }

private:
    HRESULT init_state_block();

    D3DXMATRIX m_matView;
    C3dModel m_model;
    D3DLIGHT9 m_light{};
};
