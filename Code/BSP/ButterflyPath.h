#pragma once
// The butterfly's path file checked before it flies: two halves of whole 12-byte points
// (flight, then target), each long enough for the quadratic spline, every coordinate a
// finite number within reach of the museum. A path that fails leaves the butterfly out
// instead of flying it off to infinity or folding it into nothing.

#include <windows.h>

#include <string>

#include "Code/BSP/CameraSpline.h"

// The largest coordinate a butterfly point may have, in render-space units; far beyond any
// level, small enough that the orientation's cross products stay finite.
inline constexpr float kButterflyPathLimit = kWorldReach;

// Empty when the bytes make a sound butterfly path; otherwise the reason in plain words.
std::string ButterflyPathFault(const BYTE* bytes, DWORD size);
