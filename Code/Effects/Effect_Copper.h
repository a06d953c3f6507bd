#pragma once
// Copper bars: three horizontal bars (green, blue, red) swing up and down across a black
// screen, each shaded from its own colour at the edges to white along its middle line, the
// way the old raster bars looked. Later bars cover earlier ones where they overlap.

#include "Code/Effects/Effect_Base.h"

class Effect_Copper : public Effect_Base {
public:
    struct Vertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    static constexpr int kBars = 3;
    static constexpr int kVerticesPerBar = 12;
    static constexpr int kVertices = kBars * kVerticesPerBar;

    Effect_Copper();
    ~Effect_Copper() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    HRESULT init_state_block();
    // Writes the bars' top, middle and bottom lines for `time` into the vertex table.
    void PlaceBars(float time);

    IDirect3DVertexBuffer9* m_pVB;
    // The bars in drawing order, twelve vertices (four triangles) each; only y changes.
    Vertex m_vertices[kVertices];
};
