/*
 * Holds the exhibits' name strings with a maker for each, and creates a new effect from a name.
 * Each maker allocates its type with nothrow new, so a failed allocation gives null instead of
 * throwing. CEffectMgr creates its effects from this table in order by default, while
 * CreateListedEffect serves a single lookup by name.
 */
#include "Code/BSP/EffectList.h"

#include <cstring>
#include <new>

#include "Code/Effects/Effect_Amiga_Ball.h"
#include "Code/Effects/Effect_Copper.h"
#include "Code/Effects/Effect_CrossFade.h"
#include "Code/Effects/Effect_Duck.h"
#include "Code/Effects/Effect_Feedback.h"
#include "Code/Effects/Effect_Fire.h"
#include "Code/Effects/Effect_Flow.h"
#include "Code/Effects/Effect_Glenz.h"
#include "Code/Effects/Effect_MBalls.h"
#include "Code/Effects/Effect_PointTunnel.h"
#include "Code/Effects/Effect_RZoom.h"
#include "Code/Effects/Effect_Shadebob.h"
#include "Code/Effects/Effect_Shadecomet.h"
#include "Code/Effects/Effect_SinFire.h"
#include "Code/Effects/Effect_SinFlag.h"
#include "Code/Effects/Effect_Starfield.h"
#include "Code/Effects/Effect_TeaPot.h"
#include "Code/Effects/Effect_TextureTunnel.h"
#include "Code/Effects/Effect_Torpedo.h"
#include "Code/Effects/Effect_VectorBalls.h"
#include "Code/Effects/Effect_Vexel.h"
#include "Code/Effects/Effect_Zoom.h"

namespace {

// One instantiation per effect type gives each entry a plain function pointer with no arguments.
template <typename T>
Effect_Base* Make() {
    return new (std::nothrow) T;
}

}  // namespace

// The order is the order of CEffectMgr's slots, which decides which effect stays bound when
// several match one texture name. All 22 entries have a maker, so all fit in the manager's 30
// slots.
const EffectListEntry g_effectList[kEffectListSize] = {
    {"effect_texturetunnel", Make<Effect_TextureTunnel>},
    {"effect_mballs", Make<Effect_MBall>},
    {"effect_star_warz_scroller", Make<Effect_Torpedo>},
    {"effect_amiga_ball", Make<Effect_Amiga_Ball>},
    {"effect_duck", Make<Effect_Duck>},
    {"effect_teapot", Make<Effect_TeaPot>},
    {"effect_sinflag", Make<Effect_SinFlag>},
    {"effect_vexel", Make<Effect_Vexel>},
    {"effect_ptunnel", Make<Effect_PointTunnel>},
    {"effect_starfield", Make<Effect_StarField>},
    {"effect_vector_balls", Make<Effect_VectorBalls>},
    {"effect_crossfade", Make<Effect_CrossFade>},
    {"effect_fire", Make<Effect_Fire>},
    {"effect_shade_comet", Make<Effect_Shadecomet>},
    {"effect_shade_bob", Make<Effect_Shadebob>},
    {"effect_copper", Make<Effect_Copper>},
    {"effect_glenz", Make<Effect_Glenz>},
    {"effect_feedback", Make<Effect_Feedback>},
    {"effect_sinfire", Make<Effect_SinFire>},
    {"effect_mzoom", Make<Effect_Zoom>},
    {"effect_texture_flow", Make<Effect_Flow>},
    {"effect_roto_zoomer", Make<Effect_RZoom>},
};

// The match is exact and case-sensitive, the first matching entry wins, and `name` must not be
// null.
Effect_Base* CreateListedEffect(const char* name) {
    for (const EffectListEntry& entry : g_effectList) {
        if (entry.create && std::strcmp(entry.name, name) == 0) return entry.create();
    }
    // A failed allocation also returns null, so null alone does not mean the name is unknown.
    return nullptr;
}
