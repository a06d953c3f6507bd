#pragma once
// The ray-traced spheres: a software renderer computes a 128x96 picture on the CPU every
// refresh, and the effect writes it straight into the texels of its own 128x128 texture,
// 16 black rows above and below. It never sets a render target and records no state blocks.

#include "Code/Effects/Effect_Base.h"

class Effect_Vexel : public Effect_Base {
public:
    Effect_Vexel();
    ~Effect_Vexel() override;

    HRESULT Init() override;
    bool MatchesName(const char* name) override;
    // Computes the frame for `time` and copies it into level 0 of *ppTexture.
    HRESULT RenderToTexture(float time, int param, IDirect3DTexture9** ppTexture) override;
    // A 128x128 X8R8G8B8 texture the CPU writes: dynamic when the device offers it.
    HRESULT CreateTexture(IDirect3DTexture9** ppTexture) override;
    void Destroy() override;

    D3DCAPS9 m_caps{};
    DWORD m_lockFlags = 0;
};

// The renderer's time in milliseconds for a refresh at `time` seconds: truncated toward 0;
// a time too large for the clock's range reads as 0.
int VexelMilliseconds(float time);
