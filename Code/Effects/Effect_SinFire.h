#pragma once
// The sine fire: a ribbon of 30x2 vertices carrying a fire strip waves up and down and in
// depth; five swaying copies are drawn with the camera rolled a quarter turn, so that the
// ribbons stand upright like flames.

#include "Code/Effects/Effect_Base.h"

class Effect_SinFire : public Effect_Base {
public:
    struct Vertex {
        float x, y, z, u, v;
    };
    static constexpr int kColumns = 30;
    static constexpr int kRows = 2;
    static constexpr int kCopies = 5;
    static constexpr int kTriangles = 290;

    // The fire strip, one texture for every instance; null until Init.
    static IDirect3DTexture9* s_pFireTexture;

    Effect_SinFire();
    ~Effect_SinFire() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    float S(float a) const;

    IDirect3DVertexBuffer9* m_pVB;
    Vertex* m_pGrid;       // 60 vertices, row by row
    Vertex* m_pTriangles;  // room for 1800 vertices; 870 are built
    int m_nGridVerts;
    int m_nTriangleVerts;
    UINT m_nVBSize;
    float m_fRowFactor;
    float m_fColumnSpacing;
    float m_fSine[256];

private:
    HRESULT init_state_block();
    void build_triangles(float time);
    void copy_to_vb();
};
