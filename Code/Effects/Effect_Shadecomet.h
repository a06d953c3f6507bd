#pragma once
// The shade comet: four comets (filled discs) fly across a 128 x 128 canvas on simple
// ballistic paths; the canvas is blurred and faded every update, so each comet leaves a
// grey smoke trail behind it.

#include "Code/Effects/Effect_Base.h"
#include "Code/Effects/PaletteCanvas.h"

class Effect_Shadecomet : public Effect_Base {
public:
    static constexpr int kSize = 128;
    static constexpr int kShapeSize = 16;
    static constexpr int kComets = 4;
    // A comet whose corner passes this row or column (or goes below 0) starts again.
    static constexpr float kLimit = 112.0f;

    struct Comet {
        float row, column;        // the top-left corner, in canvas texels
        float rowSpeed, columnSpeed;  // per update
    };

    Effect_Shadecomet();
    ~Effect_Shadecomet() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    HRESULT init_state_block();

    BYTE m_work[kSize][kSize];     // comets are stamped here; the blur reads it
    BYTE m_display[kSize][kSize];  // the blur's result; what the texture shows
    DWORD m_dwLockFlags;
    D3DCOLOR m_palette[256];
    CanvasVertex m_quad[4];
    Comet m_comets[kComets];
    float m_fLastUpdate;
    IDirect3DTexture9* m_pTexture;

private:
    void InitArray();
    void UpdateTexture();
    void MoveComets();
    void Respawn(Comet& comet);
    void Stamp(const Comet& comet);
    void BlurAndFade();
    HRESULT Draw();
};

// The comet, read row by row; column 15 is always 0 and is not stamped.
extern const BYTE g_shadecometShape[Effect_Shadecomet::kShapeSize][Effect_Shadecomet::kShapeSize];
