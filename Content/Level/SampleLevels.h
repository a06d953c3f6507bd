#pragma once
// Generated sample levels for tests, timing and trying the tools: a grid of gallery rooms
// joined by doorways, with free-standing partitions, plinths, picture frames and lights.

#include <cstdint>

#include "Content/Level/LevelDescription.h"

namespace level {

struct GalleryGridOptions {
    int roomsX = 5;
    int roomsY = 4;
    int lightsPerRoom = 5;
    int framesPerRoom = 8;
    std::uint32_t seed = 1;
};

// Rooms of 512 x 512 x 256 units with 32-unit walls, every neighbour pair joined by a doorway
// 128 wide and 160 high; a player start in the first room.
LevelDescription MakeGalleryGrid(const GalleryGridOptions& options);

}  // namespace level
