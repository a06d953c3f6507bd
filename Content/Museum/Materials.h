/*
 * Declares the museum's material generators. Each returns a newly built art::Image made from a
 * seed, and Plaster, BrushedMetal and WoodGrain also take a base colour or tint. The
 * implementations draw every picture at 256 by 256 texels.
 */
#pragma once
// The museum's building materials, each a seamless 256 x 256 picture (or the size given).

#include <cstdint>

#include "Content/Art/Image.h"

namespace museum {

art::Image Plaster(const art::Colour& base, std::uint32_t seed);
art::Image NavyPanel(std::uint32_t seed);
art::Image OakFloor(std::uint32_t seed);
art::Image Terrazzo(std::uint32_t seed);
art::Image MarbleTiles(std::uint32_t seed);
art::Image CofferedCeiling(std::uint32_t seed);
art::Image CeilingLight(std::uint32_t seed);
art::Image Concrete(std::uint32_t seed);
art::Image BrushedMetal(const art::Colour& tint, std::uint32_t seed);
art::Image WarehouseBrick(std::uint32_t seed);
art::Image StoneBlocks(std::uint32_t seed);
art::Image WoodGrain(const art::Colour& base, std::uint32_t seed);
art::Image Velvet(std::uint32_t seed);
art::Image NightWindow(std::uint32_t seed);
art::Image FloorInlay(std::uint32_t seed);

}  // namespace museum
