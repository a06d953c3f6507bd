#pragma once
// The vector balls' sprite: one shaded ball with an alpha edge and clear corners.

#include "Content/Art/Image.h"

namespace meshes {

constexpr int kVectorBallSize = 64;

art::Image PaintVectorBall();

}  // namespace meshes
