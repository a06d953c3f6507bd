#pragma once
// The rotozoomer: a square tiled 10x10 with a 128x128 picture, seen through a perspective
// camera that flies towards and away from it and rolls around the line of sight.

#include "Code/Effects/Effect_Base.h"

class Effect_RZoom : public Effect_Base {
public:
    Effect_RZoom();
    ~Effect_RZoom() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    IDirect3DVertexBuffer9* m_pVB;
    IDirect3DTexture9* m_pTexture;
    // The camera's distance and roll as the last Render computed them; the view of a frame
    // uses the distance of the frame before.
    float m_fEyeDistance;
    float m_fRollAngle;

private:
    HRESULT init_state_block();
};
