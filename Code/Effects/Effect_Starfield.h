#pragma once
// The star field: a thousand single-pixel stars fly towards the viewer, brightening as they
// come closer, and each jumps back to the far end when it has passed.

#include "Code/Effects/Effect_Base.h"

class Effect_StarField : public Effect_Base {
public:
    struct Star {
        float x, y, z;
        D3DCOLOR colour;
    };
    static constexpr int kStars = 1000;

    Effect_StarField();
    ~Effect_StarField() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    HRESULT init_state_block();
    // Places every star along its flight for `time` and shades it by its distance.
    void MoveStars(float time);

    IDirect3DVertexBuffer9* m_pVB;
    Star* m_pStars;       // laid out as the vertex format, so the upload is one copy
    float* m_pOffsets;    // each star's phase along the flight
    int m_nStars;
    UINT m_nBufferSize;

private:
    void initalize_data();
    HRESULT copy_to_vb();
};
