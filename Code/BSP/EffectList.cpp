#include "Code/BSP/EffectList.h"

#include <cstring>
#include <new>

#include "Code/Effects/Effect_MBalls.h"
#include "Code/Effects/Effect_Vexel.h"

namespace {

template <typename T>
Effect_Base* Make() {
    return new (std::nothrow) T;
}

}  // namespace

const EffectListEntry g_effectList[kEffectListSize] = {
    {"effect_texturetunnel", nullptr},
    {"effect_mballs", Make<Effect_MBall>},
    {"effect_star_warz_scroller", nullptr},
    {"effect_amiga_ball", nullptr},
    {"effect_duck", nullptr},
    {"effect_teapot", nullptr},
    {"effect_sinflag", nullptr},
    {"effect_vexel", Make<Effect_Vexel>},
    {"effect_ptunnel", nullptr},
    {"effect_starfield", nullptr},
    {"effect_vector_balls", nullptr},
    {"effect_crossfade", nullptr},
    {"effect_fire", nullptr},
    {"effect_shade_comet", nullptr},
    {"effect_shade_bob", nullptr},
    {"effect_copper", nullptr},
    {"effect_glenz", nullptr},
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
