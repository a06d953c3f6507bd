#pragma once
// The butterfly that flies through the museum: a skinned mesh (a body and four wings on a
// small bone hierarchy) with a looping wing flap, and the painted wing texture it names.
// Model space: x to the right wing, y up, z towards the head; one unit is an eighth of a
// world unit once the flight places it.

#include "Content/Art/Image.h"
#include "Platform/d3dx/XFileData.h"

namespace models {

// The texture file name the butterfly's material names.
inline constexpr const char* kButterflyTextureName = "buttrfly.tga";

// Ticks of one wing beat at the file's 4800 ticks per second. The show advances the
// animation by a hundredth of its own time, so one beat takes half a second of the show.
inline constexpr std::uint32_t kFlapTicks = 24;

xfile::File MakeButterfly();

// 256 x 256, wings and body opaque, transparent outside their outline.
art::Image PaintButterflyTexture();

}  // namespace models
