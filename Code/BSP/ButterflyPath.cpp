/*
 * Checks a butterfly path's bytes and returns the first fault found, or an empty string when the
 * path is sound. The size must split into two equal halves, flight then target, each made of whole
 * 12-byte points (three floats) and holding at least four points. Every coordinate is then checked
 * for being finite and within kButterflyPathLimit.
 */
#include "Code/BSP/ButterflyPath.h"

#include <cmath>
#include <cstring>

namespace {

constexpr DWORD kPointBytes = 12;
constexpr DWORD kMinPoints = 4;  // fewer would become four points at the origin

std::string PointFault(const BYTE* half, DWORD points, const char* which) {
    for (DWORD i = 0; i < points; ++i) {
        float xyz[3];
        // The point is copied out rather than cast in place, because the bytes carry no float
        // alignment.
        std::memcpy(xyz, half + i * kPointBytes, sizeof xyz);
        for (float v : xyz) {
            if (!std::isfinite(v))
                return "point " + std::to_string(i) + " of the " + which +
                       " half is not a finite number";
            if (std::fabs(v) > kButterflyPathLimit)
                return "point " + std::to_string(i) + " of the " + which + " half lies beyond " +
                       std::to_string(static_cast<long>(kButterflyPathLimit)) + " units";
        }
    }
    return {};
}

}  // namespace

std::string ButterflyPathFault(const BYTE* bytes, DWORD size) {
    const DWORD half = size / 2;
    // Example: a size of 90 gives a half of 45, which is below 48, so the path is too short.
    if (!bytes || half < kMinPoints * kPointBytes)
        return "too short (" + std::to_string(size) + " bytes; each half needs at least " +
               std::to_string(kMinPoints) + " points of 12 bytes)";
    // Example: a size of 100 passes the length check (half 50), but 100 % 24 is 4, so it is
    // rejected.
    if (size % (2 * kPointBytes) != 0)
        return "its size (" + std::to_string(size) +
               " bytes) does not split into two halves of whole 12-byte points";
    const DWORD points = half / kPointBytes;
    std::string fault = PointFault(bytes, points, "flight");
    // The target half is read only when the flight half is sound, so one fault is reported at a
    // time.
    if (fault.empty()) fault = PointFault(bytes + half, points, "target");
    return fault;
}
