#pragma once
// CEffectMgr: binds the museum's effect screens (level textures) to the live effects that
// draw them, creates their textures and forwards each frame's refresh to the bound effect.
// No effect class is built into the program yet, so the manager has no live effect: every
// level texture is an ordinary image.

#include "Platform/d3d9/d3d9.h"
#include "Platform/system/Win32Types.h"

class Effect_Base;

class CEffectMgr {
public:
    static constexpr int kMaxTextures = 1000;
    static constexpr int kMaxEffects = 30;

    CEffectMgr();
    ~CEffectMgr();
    CEffectMgr(const CEffectMgr&) = delete;
    CEffectMgr& operator=(const CEffectMgr&) = delete;

    bool Init();
    bool IsEffectTexture(const char* name) const;
    void RegisterEffect(const char* name, int index);
    HRESULT CreateDynamicTexture(int index, IDirect3DTexture9** ppTexture);
    HRESULT RenderEffect(int index, float time, int param, IDirect3DTexture9* pTexture);

    int m_nEffects = 0;
    Effect_Base* m_pTextureEffect[kMaxTextures];
    Effect_Base* m_pEffects[kMaxEffects];
};
