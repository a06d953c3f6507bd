#pragma once
// Shadebobs: a soft 16 x 16 bob moves along a Lissajous path over a 64 x 64 canvas and adds
// its shape into the canvas with byte wrap-around, so that where it passes again and again
// the colour cycles black, red, yellow, white and back to black.

#include "Code/Effects/Effect_Base.h"
#include "Code/Effects/PaletteCanvas.h"

class Effect_Shadebob : public Effect_Base {
public:
    static constexpr int kSize = 64;
    static constexpr int kShapeSize = 16;

    Effect_Shadebob();
    ~Effect_Shadebob() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    HRESULT Init_State_Block();

    // The bob's top-left corner at update `step` (1 for the first update); both lie in 0..48.
    static void BobPosition(int step, int* x, int* y);

    BYTE m_canvas[kSize][kSize];  // palette index of each texel, row 0 at the top
    D3DCOLOR m_palette[256];
    DWORD m_dwLockFlags;
    CanvasVertex m_quad[4];
    IDirect3DTexture9* m_pTexture;
    float m_fLastUpdate;
    int m_nStep;

private:
    void Init_array();
    HRESULT update();
    void Stamp(int x, int y);
    HRESULT Draw();
};

// The bob, read row by row; column 15 is always 0 and is not stamped.
extern const BYTE g_shadebobShape[Effect_Shadebob::kShapeSize][Effect_Shadebob::kShapeSize];
