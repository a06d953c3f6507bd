#pragma once
// The palette fire: a 64 x 64 map of heat is seeded with random heat along its bottom rows,
// every cell becomes the average of the cells around and below it minus one, so the heat
// rises and cools, and the map is shown through a black-red-yellow-white palette. The fire
// moves one row up every tenth of a second of show time, whatever the frame rate.

#include "Code/Effects/Effect_Base.h"
#include "Code/Effects/PaletteCanvas.h"

class Effect_Fire : public Effect_Base {
public:
    static constexpr int kSize = 64;
    // The display map's first row in m_heat.
    static constexpr int kDisplay = kSize;

    Effect_Fire();
    ~Effect_Fire() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    HRESULT init_state_block();

    BYTE& Source(int row, int column) { return m_heat[row][column]; }
    BYTE& Display(int row, int column) { return m_heat[kDisplay + row][column]; }

    // Rows 0..63 are the source map, rows 64..127 the display map, row 0 of each the top.
    // The blur's last row reads one row past the source, which is the display's first row.
    BYTE m_heat[2 * kSize][kSize];
    D3DCOLOR m_palette[256];
    CanvasVertex m_quad[4];
    IDirect3DTexture9* m_pTexture;
    D3DCAPS9 m_caps;
    float m_fLastStep;

private:
    void InitArray();
    void UpdateTexture();
    void Blur();
    HRESULT Draw();
    void Seed();
};
