#pragma once
// A straightforward ray tracer for the ray-traced spheres, written plainly from the rules
// (pixel by pixel, every vector worked out afresh), to hold the effect's renderer to the same
// pixels. It reads the renderer's landscape and stars, and writes its own image.

#include <vector>

#include "Code/Effects/VexelRenderer.h"

std::vector<VexelPixel> ReferenceVexelFrame(int ms);
