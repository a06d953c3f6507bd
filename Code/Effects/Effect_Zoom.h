#pragma once
// The zoom: a seamless fall into and back out of fourteen nested pictures, each of which
// continues the centre of the one before at twice the magnification. The current picture
// fills the target and the next one fades in over its middle at half the size.

#include "Code/Effects/Effect_Base.h"
#include "Platform/d3dx/d3dx9math.h"

class Effect_Zoom : public Effect_Base {
public:
    static constexpr int kPictures = 14;

    // What the zoom shows at one moment: the outer picture k, the inner picture's alpha and
    // the scale of both quads.
    struct Step {
        float z;
        int outer;
        int inner;
        DWORD alpha;
        float scale;
    };
    static Step StepAt(float time);

    // One matrix shared by every zoom: the identity at start; Render rewrites its x and y scale.
    static D3DXMATRIX s_ZoomMatrix;

    Effect_Zoom();
    ~Effect_Zoom() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    IDirect3DTexture9* m_pTextures[kPictures];  // slot 0 = "mzoom_25.jpg" ... slot 13 = "mzoom_12.jpg"
    IDirect3DVertexBuffer9* m_pVB;

private:
    HRESULT init_state_block();
};
