#pragma once
// The point tunnel: 90 rings of 40 white points on a black-blue background stream towards
// the camera and are recycled at the far end around a centre taken from a sine table, so
// the tunnel snakes. It draws only every second time it is asked to.

#include "Code/Effects/Effect_Base.h"

class Effect_PointTunnel : public Effect_Base {
public:
    struct Point {
        float x, y, z;
    };
    struct Ring {
        float x, y, z;  // centre offset and depth
    };
    struct CirclePoint {
        float x, y;
    };
    static constexpr int kRings = 90;
    static constexpr int kRingPoints = 40;
    static constexpr int kPoints = kRings * kRingPoints;

    Effect_PointTunnel();
    ~Effect_PointTunnel() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    HRESULT init_state_block();
    // The sine table at the integer part of `a`, wrapped to the table's 256 entries.
    float Sine(float a) const;

    IDirect3DVertexBuffer9* m_pVB;
    Point* m_pPoints;  // ring i, circle point j at 40 i + j
    int m_nPoints;
    UINT m_nBufferSize;
    float m_fLastDraw;
    int m_nSkip;  // alternates the skipped and the drawn calls
    float m_sine[256];
    CirclePoint m_circle[kRingPoints];
    Ring m_rings[kRings];

private:
    void init_pt_matrices();
    void MoveRings(float time);
    void PlacePoints();
    void copy_to_vb();
};
