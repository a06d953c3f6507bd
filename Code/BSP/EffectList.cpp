#include "Code/BSP/EffectList.h"

#include <cstring>
#include <new>

#include "Code/Effects/Effect_Amiga_Ball.h"
#include "Code/Effects/Effect_Duck.h"
#include "Code/Effects/Effect_Glenz.h"
#include "Code/Effects/Effect_TeaPot.h"
#include "Code/Effects/Effect_TextureTunnel.h"
#include "Code/Effects/Effect_VectorBalls.h"

namespace {

template <typename T>
Effect_Base* Make() {
    return new (std::nothrow) T;
}

}  // namespace

const EffectListEntry g_effectList[kEffectListSize] = {
    {"effect_texturetunnel", Make<Effect_TextureTunnel>},
    {"effect_mballs", nullptr},
    {"effect_star_warz_scroller", nullptr},
    {"effect_amiga_ball", Make<Effect_Amiga_Ball>},
    {"effect_duck", Make<Effect_Duck>},
    {"effect_teapot", Make<Effect_TeaPot>},
    {"effect_sinflag", nullptr},
    {"effect_vexel", nullptr},
    {"effect_ptunnel", nullptr},
    {"effect_starfield", nullptr},
    {"effect_vector_balls", Make<Effect_VectorBalls>},
    {"effect_crossfade", nullptr},
    {"effect_fire", nullptr},
    {"effect_shade_comet", nullptr},
    {"effect_shade_bob", nullptr},
    {"effect_copper", nullptr},
    {"effect_glenz", Make<Effect_Glenz>},
    {"effect_feedback", nullptr},
    {"effect_sinfire", nullptr},
    {"effect_mzoom", nullptr},
    {"effect_texture_flow", nullptr},
    {"effect_roto_zoomer", nullptr},
};

Effect_Base* CreateListedEffect(const char* name) {
    for (const EffectListEntry& entry : g_effectList) {
        if (entry.create && std::strcmp(entry.name, name) == 0) return entry.create();
    }
    return nullptr;
}
