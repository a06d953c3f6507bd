#include "Code/BSP/EffectList.h"

#include <cstring>
#include <new>

#include "Code/Effects/Effect_CrossFade.h"
#include "Code/Effects/Effect_Feedback.h"
#include "Code/Effects/Effect_Flow.h"
#include "Code/Effects/Effect_RZoom.h"
#include "Code/Effects/Effect_SinFire.h"
#include "Code/Effects/Effect_SinFlag.h"
#include "Code/Effects/Effect_Torpedo.h"
#include "Code/Effects/Effect_Zoom.h"

namespace {

template <typename T>
Effect_Base* Make() {
    return new (std::nothrow) T;
}

}  // namespace

const EffectListEntry g_effectList[kEffectListSize] = {
    {"effect_texturetunnel", nullptr},
    {"effect_mballs", nullptr},
    {"effect_star_warz_scroller", Make<Effect_Torpedo>},
    {"effect_amiga_ball", nullptr},
    {"effect_duck", nullptr},
    {"effect_teapot", nullptr},
    {"effect_sinflag", Make<Effect_SinFlag>},
    {"effect_vexel", nullptr},
    {"effect_ptunnel", nullptr},
    {"effect_starfield", nullptr},
    {"effect_vector_balls", nullptr},
    {"effect_crossfade", Make<Effect_CrossFade>},
    {"effect_fire", nullptr},
    {"effect_shade_comet", nullptr},
    {"effect_shade_bob", nullptr},
    {"effect_copper", nullptr},
    {"effect_glenz", nullptr},
    {"effect_feedback", Make<Effect_Feedback>},
    {"effect_sinfire", Make<Effect_SinFire>},
    {"effect_mzoom", Make<Effect_Zoom>},
    {"effect_texture_flow", Make<Effect_Flow>},
    {"effect_roto_zoomer", Make<Effect_RZoom>},
};

Effect_Base* CreateListedEffect(const char* name) {
    for (const EffectListEntry& entry : g_effectList) {
        if (entry.create && std::strcmp(entry.name, name) == 0) return entry.create();
    }
    return nullptr;
}
