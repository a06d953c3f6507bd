#pragma once
// Still pictures of the 22 exhibits, painted to look like their live effects. The level
// shows one when its effect cannot run on the video card.

#include <string_view>

#include "Content/Art/Image.h"

namespace museum {

// The still of the effect whose name string is `effectName` (e.g. "effect_copper"); an
// empty picture for an unknown name. The scroller's is 512 x 256, the others 256 x 256.
art::Image EffectStill(std::string_view effectName);

}  // namespace museum
