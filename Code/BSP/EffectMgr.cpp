#include "Code/BSP/EffectMgr.h"

#include "Code/Core/kvUtility.h"

CEffectMgr::CEffectMgr() {
    kvTrace("Entry:", __FILE__, "CEffectMgr", __LINE__);
    for (Effect_Base*& slot : m_pTextureEffect) slot = nullptr;
    for (Effect_Base*& slot : m_pEffects) slot = nullptr;
    kvTrace("Exit:", __FILE__, "CEffectMgr", __LINE__);
}

CEffectMgr::~CEffectMgr() {
    kvTrace("Entry:", __FILE__, "~CEffectMgr", __LINE__);
    for (Effect_Base*& slot : m_pTextureEffect) slot = nullptr;
    kvTrace("Exit:", __FILE__, "~CEffectMgr", __LINE__);
}

bool CEffectMgr::Init() {
    kvTrace("Entry:", __FILE__, "Init", __LINE__);
    // The effect classes join the list as they are built; until then there is none to
    // create, initialise or drop.
    m_nEffects = 0;
    kvTrace("Exit:", __FILE__, "Init", __LINE__);
    return true;
}

bool CEffectMgr::IsEffectTexture(const char* /*name*/) const {
    // True only when a live effect's name is part of the texture's name; there is none.
    return false;
}

void CEffectMgr::RegisterEffect(const char* /*name*/, int /*index*/) {
    kvTrace("Entry:", __FILE__, "RegisterEffect", __LINE__);
    if (m_nEffects <= 0) {
        kvLog("CRITICAL: Register effect called with effect that doesn't exist!", -1);
        return;
    }
    kvTrace("Exit:", __FILE__, "RegisterEffect", __LINE__);
}

HRESULT CEffectMgr::CreateDynamicTexture(int /*index*/, IDirect3DTexture9** /*ppTexture*/) {
    kvTrace("Entry:", __FILE__, "CreateDynamicTexture", __LINE__);
    // Only called for an index RegisterEffect bound, which needs a live effect.
    kvLog("CEffectMgr::CreateDynamicTexture FAILED!", E_FAIL);
    return E_FAIL;
}

HRESULT CEffectMgr::RenderEffect(int /*index*/, float /*time*/, int /*param*/, IDirect3DTexture9* /*pTexture*/) {
    return E_FAIL;
}
