#pragma once
// Effect_PS: one particle program run by the particle engine and drawn as glowing, additively
// blended point sprites into the effect's 256x256 target. The effect cube owns six, one per
// face; the clock is whatever time the owner passes (a face's local time on the cube).

#include <cstddef>

#include "Code/Core/qxParticleEngine.h"
#include "Code/Effects/Effect_Base.h"

class Effect_PS : public Effect_Base {
public:
    static constexpr UINT kBatch = 512;  // points per draw, and the vertex buffer's size

    // The texture name is an image of the store, the name string what MatchesName looks for,
    // and the program is used in place (none of them is copied or owned).
    Effect_PS(const char* textureName, const char* nameString, const BYTE* program, std::size_t programSize);
    ~Effect_PS() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    void Destroy() override;

    IDirect3DVertexBuffer9* m_pVB;
    IDirect3DTexture9* m_pParticleTexture;
    const char* m_szTextureName;
    const char* m_szName;
    QXPE_state* m_pState;
    const BYTE* m_pProgram;
    std::size_t m_nProgramSize;

private:
    HRESULT init_state_block();
    HRESULT initialize_data();
};
