#pragma once
// CEffectMgr: owns the museum's live exhibits. It creates the effects, initialises them once
// while the loading bar runs, drops those that fail on this video card (their screens keep
// their still images), binds level texture indices to effects by name, creates the textures
// they draw into and forwards each frame's refresh to the bound effect.

#include <d3d9.h>
#include <windows.h>

#include "Code/BSP/EffectList.h"
#include "Code/BSP/StepResult.h"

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
    // Init in steps, for a loading sequence that draws between them: BeginInit creates the
    // effects and each InitStep initialises one (More); the step that finds none left reports
    // the ones that failed, as Init does, and is Done.
    void BeginInit();
    StepResult InitStep();
    // The name string of the effect the next InitStep initialises; null once none is left.
    const char* NextInitName() const;
    bool IsEffectTexture(const char* name) const;
    void RegisterEffect(const char* name, int index);
    HRESULT CreateDynamicTexture(int index, IDirect3DTexture9** ppTexture);
    HRESULT RenderEffect(int index, float time, int param, IDirect3DTexture9* pTexture);

    // The list Init creates its effects from; the program's exhibits unless a test swaps in
    // its own before Init.
    void UseEffectList(const EffectListEntry* list, int count);

    int m_nEffects = 0;
    Effect_Base* m_pTextureEffect[kMaxTextures];
    Effect_Base* m_pEffects[kMaxEffects];

private:
    void CreateEffects();
    void DropEffect(int slot);

    int m_nextInit = 0;  // the slot InitStep initialises next
    const char* m_effectNames[kMaxEffects] = {};  // each slot's name string, as listed
    bool m_allStarted = true;

    const EffectListEntry* m_list = g_effectList;
    int m_listSize = kEffectListSize;
};
