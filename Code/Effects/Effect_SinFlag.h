#pragma once
// The sine flag: a 30x4 grid carrying the party's flag waves in depth, still at the pole
// and more and more towards the free edge, seen by a drifting camera.

#include "Code/Effects/Effect_Base.h"

class Effect_SinFlag : public Effect_Base {
public:
    struct Vertex {
        float x, y, z, u, v;
    };
    static constexpr int kColumns = 30;
    static constexpr int kRows = 4;
    static constexpr int kTriangles = 174;

    Effect_SinFlag();
    ~Effect_SinFlag() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    // The sine table looked up with the argument truncated and wrapped to 8 bits, so that -1
    // gives the last entry.
    float S(float a) const;

    IDirect3DVertexBuffer9* m_pVB;
    IDirect3DTexture9* m_pTexture;
    Vertex* m_pGrid;        // 120 vertices, row by row
    Vertex* m_pTriangles;   // room for 720 vertices; 522 are built
    int m_nGridVerts;
    int m_nTriangleVerts;
    UINT m_nVBSize;
    float m_fSine[256];

private:
    HRESULT init_state_block();
    void initalize_data();
    void build_triangles();
    void copy_to_vb();
};
