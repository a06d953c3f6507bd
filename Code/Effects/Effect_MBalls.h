#pragma once
// The metaballs: six bouncing blobs that melt into one another. Every refresh the CPU rebuilds
// their surface (MetaballSurface), writes the triangles into a vertex buffer and draws them,
// shaded red by depth, with a perspective camera into the effect's 256x256 target.

#include "Code/Effects/Effect_Base.h"
#include "Code/Effects/MetaballSurface.h"

class Effect_MBall : public Effect_Base {
public:
    // `vertexLimit` is the room of the vertex buffer; the exhibit uses the full 34295.
    explicit Effect_MBall(int vertexLimit = kMBallVertexLimit);
    ~Effect_MBall() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    IDirect3DVertexBuffer9* m_pVB = nullptr;
    float m_fLastUpdate = 0.0f;

    const MBallBall* Balls() const { return m_balls; }
    const MetaballSurface& Surface() const { return m_surface; }

private:
    HRESULT init_state_block();
    // One motion step for every ball.
    void MoveBalls();
    void FillVertexBuffer();

    MBallBall m_balls[kMBallCount];
    MetaballSurface m_surface;
    int m_vertexLimit;
    bool m_reportedOverflow = false;
};
