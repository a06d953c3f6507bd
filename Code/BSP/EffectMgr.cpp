/*
 * Creates the live effects from the list, initialises them one step at a time, removes the ones
 * that fail and packs the rest down. It then maps level texture indices to the survivors and
 * forwards texture creation and rendering to them. m_pEffects owns each effect, while
 * m_pTextureEffect only borrows pointers into it. Initialisation has to finish before
 * RegisterEffect runs, because binding searches only the effects still held.
 */
#include "Code/BSP/EffectMgr.h"

#include "Code/BSP/qxLoaderBar.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/Effect_Base.h"

namespace {

constexpr const char* kEffectsFailedText =
    "One ore more effect(s) has failed to initialize for your video card.\n"
    " These will appear as static still frame images, instead of dynamic ones.\n"
    "The demo will continue to attempt to run.\n"
    "Run with debug mode -d and examine qx_log.txt for more details.";

// Texture indices run from 0 to 999. RegisterEffect ignores an index outside that range, and
// CreateDynamicTexture and RenderEffect return E_FAIL for one.
bool ValidIndex(int index) { return index >= 0 && index < CEffectMgr::kMaxTextures; }

}  // namespace

CEffectMgr::CEffectMgr() {
    kvTrace("Entry:", __FILE__, "CEffectMgr", __LINE__);
    m_nEffects = 0;
    for (Effect_Base*& slot : m_pTextureEffect) slot = nullptr;
    for (Effect_Base*& slot : m_pEffects) slot = nullptr;
    kvTrace("Exit:", __FILE__, "CEffectMgr", __LINE__);
}

CEffectMgr::~CEffectMgr() {
    kvTrace("Entry:", __FILE__, "~CEffectMgr", __LINE__);
    // Only the owning array deletes. The texture slots point at the same objects, so deleting
    // through them as well would free each effect twice.
    for (Effect_Base*& slot : m_pEffects) {
        if (!slot) continue;
        slot->Destroy();
        delete slot;
        slot = nullptr;
    }
    for (Effect_Base*& slot : m_pTextureEffect) slot = nullptr;
    kvTrace("Exit:", __FILE__, "~CEffectMgr", __LINE__);
}

void CEffectMgr::UseEffectList(const EffectListEntry* list, int count) {
    m_list = list;
    m_listSize = count;
}

bool CEffectMgr::Init() {
    BeginInit();
    // Runs every step with no drawing in between and returns true even when effects failed; those
    // failures reach only the log and the error box.
    while (InitStep().IsMore()) {
    }
    return true;
}

void CEffectMgr::BeginInit() {
    kvTrace("Entry:", __FILE__, "Init", __LINE__);
    CreateEffects();
    m_nextInit = 0;
    // Starts out true; any failed InitStep clears it, so the final step shows the error box once.
    m_allStarted = true;
}

// Creates the listed effects in order into the first slots. An effect this build does not
// have takes no slot; one whose allocation fails counts as an effect that failed to start.
void CEffectMgr::CreateEffects() {
    m_nEffects = 0;
    for (int i = 0; i < m_listSize && m_nEffects < kMaxEffects; ++i) {
        if (!m_list[i].create) continue;
        m_effectNames[m_nEffects] = m_list[i].name;
        // A failed allocation stores null here, and InitStep later treats that slot as
        // E_OUTOFMEMORY and drops it.
        m_pEffects[m_nEffects++] = m_list[i].create();
    }
}

// Initialises the next effect once, dropping and re-packing it when it fails; the loading
// bar moves one step per attempt. Once none is left, the failures are reported.
StepResult CEffectMgr::InitStep() {
    if (m_nextInit >= m_nEffects) {
        if (!m_allStarted) kvErrorBox(kEffectsFailedText, E_FAIL);
        kvTrace("Exit:", __FILE__, "Init", __LINE__);
        return StepResult::Done();
    }
    const int i = m_nextInit;
    const HRESULT hr = m_pEffects[i] ? m_pEffects[i]->Init() : E_OUTOFMEMORY;
    if (FAILED(hr)) {
        kvLog("Couldn't init effect, re-indexing effect base", hr);
        // The drop shifts the next effect into slot i, so m_nextInit stays put. For example, with
        // 5 effects and slot 2 failing, the effect formerly in slot 3 is tried next and m_nEffects
        // becomes 4.
        DropEffect(i);
        m_allStarted = false;
    } else {
        ++m_nextInit;
    }
    // Each attempt either keeps or drops one effect, so the bar advances exactly once per created
    // effect; the final Done step does not move it.
    qxLoaderBar::Advance();
    return StepResult::More();
}

const char* CEffectMgr::NextInitName() const {
    return m_nextInit < m_nEffects ? m_effectNames[m_nextInit] : nullptr;
}

void CEffectMgr::DropEffect(int slot) {
    if (m_pEffects[slot]) {
        m_pEffects[slot]->Destroy();
        delete m_pEffects[slot];
    }
    // Shifting rather than swapping keeps the list order that RegisterEffect's last-match rule
    // depends on.
    for (int j = slot; j + 1 < m_nEffects; ++j) {
        m_pEffects[j] = m_pEffects[j + 1];
        m_effectNames[j] = m_effectNames[j + 1];
    }
    --m_nEffects;
    m_pEffects[m_nEffects] = nullptr;
    m_effectNames[m_nEffects] = nullptr;
}

bool CEffectMgr::IsEffectTexture(const char* name) const {
    for (int i = 0; i < m_nEffects; ++i) {
        // Assumes every slot below m_nEffects is non-null, which holds once initialisation has
        // removed the null ones.
        if (m_pEffects[i]->MatchesName(name)) return true;
    }
    return false;
}

void CEffectMgr::RegisterEffect(const char* name, int index) {
    kvTrace("Entry:", __FILE__, "RegisterEffect", __LINE__);
    if (m_nEffects <= 0) {
        kvLog("CRITICAL: Register effect called with effect that doesn't exist!", -1);
        return;
    }
    if (!ValidIndex(index)) return;
    // When several effects match, the last one in list order stays bound.
    for (int i = 0; i < m_nEffects; ++i) {
        // Binding only copies the pointer, and a later call with the same index replaces the
        // earlier binding.
        if (m_pEffects[i]->MatchesName(name)) m_pTextureEffect[index] = m_pEffects[i];
    }
    kvTrace("Exit:", __FILE__, "RegisterEffect", __LINE__);
}

HRESULT CEffectMgr::CreateDynamicTexture(int index, IDirect3DTexture9** ppTexture) {
    kvTrace("Entry:", __FILE__, "CreateDynamicTexture", __LINE__);
    Effect_Base* effect = ValidIndex(index) ? m_pTextureEffect[index] : nullptr;
    const HRESULT hr = effect ? effect->CreateTexture(ppTexture) : E_FAIL;
    if (FAILED(hr)) kvLog("CEffectMgr::CreateDynamicTexture FAILED!", hr);
    kvTrace("Exit:", __FILE__, "CreateDynamicTexture", __LINE__);
    return hr;
}

HRESULT CEffectMgr::RenderEffect(int index, float time, int param, IDirect3DTexture9* pTexture) {
    Effect_Base* effect = ValidIndex(index) ? m_pTextureEffect[index] : nullptr;
    // The effect receives the address of this local copy, so any change it makes to that pointer
    // never reaches the caller.
    if (!effect || !pTexture) return E_FAIL;
    return effect->RenderToTexture(time, param, &pTexture);
}
