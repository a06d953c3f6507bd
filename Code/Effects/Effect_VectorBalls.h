#pragma once
// The vector balls: a 9 x 9 x 9 lattice of shaded balls drawn as point sprites, spinning
// about the vertical axis. The lattice is uploaded once; a frame sets one rotation and draws.

#include "Code/Effects/Effect_Base.h"
#include "Platform/d3dx/d3dx9math.h"

class Effect_VectorBalls : public Effect_Base {
public:
    static constexpr int kSide = 9;
    static constexpr int kBalls = kSide * kSide * kSide;
    static constexpr UINT kBufferBytes = kBalls * 3 * sizeof(float);

    struct Point {
        float x, y, z;
    };

    Effect_VectorBalls();
    ~Effect_VectorBalls() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

private:
    HRESULT init_state_block();
    HRESULT initialize_data();
    HRESULT copy_to_vb();

    Point* m_pLattice;
    IDirect3DVertexBuffer9* m_pVB;
    D3DXMATRIX m_matView;
    IDirect3DTexture9* m_pTexture;
};
