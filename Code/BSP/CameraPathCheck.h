#pragma once
// A camera path file looked at before the camera flies it. A point that is not a finite
// number refuses the file; the other flaws keep the lenient flight (short halves become four
// points at the origin, the rest is flown as read) but are named, so that a damaged file
// never gives a silent show of one flat colour.

#include <windows.h>

#include <string>

// Empty when every point the two halves give (as CSpline::SetPoints takes them) is finite,
// else names the first bad one: "target point 12 is not a finite number (nan, 0, 1)".
std::string FindNonFinitePathPoint(const void* bytes, DWORD size);

// Empty when the bytes make a flight; otherwise what is wrong and what the camera does
// instead: "23 bytes do not make whole points; the camera stays at the origin".
std::string CameraPathFlaw(const void* bytes, DWORD size);
