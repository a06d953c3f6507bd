#pragma once
// The metaballs' polygoniser written plainly from its rules: recursive, the field asked for
// at every use, no output limit. The effect's surface must give the same vertices.

#include <vector>

#include "Code/Effects/MetaballSurface.h"

std::vector<MBallVertex> ReferenceMetaballSurface(const MBallBall* balls, int count);
