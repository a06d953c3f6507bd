/*
 * Checks the bytes of a camera path file, which hold two equal halves of 12-byte points
 * (positions, then targets), and describes the first problem together with what the camera will do
 * because of it. HalfPoints reads a half the way CSpline::SetPoints does, and FirstUnsoundPoint
 * runs one per-point test over the position half and then the target half. CameraPathFlaw checks
 * in a fixed order: empty, text, whole points, whole halves, too few points, points beyond
 * kWorldReach, and an eye sitting on its target. An empty string means no flaw was found.
 */
#include "Code/BSP/CameraPathCheck.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Code/BSP/CameraSpline.h"
#include "Platform/common/ByteCursor.h"

namespace {

constexpr DWORD kPointBytes = sizeof(CSplinePoint);
constexpr DWORD kFlightPoints = 4;  // fewer become four points at the origin

const char* const kAtTheOrigin = "the camera stays at the origin";

// The points one half gives, as SetPoints reads them; none when it is too short to be read.
std::vector<CSplinePoint> HalfPoints(const std::uint8_t* half, DWORD halfSize) {
    // Leftover bytes are ignored, so a half of 50 bytes gives four points.
    const DWORD count = halfSize / kPointBytes;
    std::vector<CSplinePoint> points;
    if (count < kFlightPoints) return points;
    ByteCursor cursor(half, halfSize);
    points.resize(count);
    for (CSplinePoint& p : points) cursor.read(p);
    return points;
}

std::string Describe(const char* half, std::size_t index, const CSplinePoint& p, const char* fault) {
    char text[200];
    std::snprintf(text, sizeof text, "%s point %zu %s (%g, %g, %g)", half, index, fault,
                  static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
    return text;
}

bool IsFinite(const CSplinePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool IsWithinReach(const CSplinePoint& p) {
    return std::fabs(p.x) <= kWorldReach && std::fabs(p.y) <= kWorldReach &&
           std::fabs(p.z) <= kWorldReach;
}

bool SamePoint(const CSplinePoint& a, const CSplinePoint& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The first point of either half that `isSound` rejects, described with `fault`.
template <class Test>
std::string FirstUnsoundPoint(const void* bytes, DWORD size, Test isSound, const char* fault) {
    // An odd byte is dropped: a file of 97 bytes gives two halves of 48 bytes, with the target
    // half starting at byte 48.
    const DWORD half = size / 2;
    const auto* start = static_cast<const std::uint8_t*>(bytes);
    const struct {
        const char* name;
        const std::uint8_t* start;
    } halves[] = {{"position", start}, {"target", start + half}};
    for (const auto& h : halves) {
        const std::vector<CSplinePoint> points = HalfPoints(h.start, half);
        // Indexes are counted from 0 within each half.
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!isSound(points[i])) return Describe(h.name, i, points[i], fault);
        }
    }
    return {};
}

// Printable characters, tabs and line ends only: a text file given where points belong.
bool LooksLikeText(const std::uint8_t* bytes, DWORD size) {
    for (DWORD i = 0; i < size; ++i) {
        const std::uint8_t c = bytes[i];
        // Tab, LF, CR and bytes 0x20 to 0x7E are accepted; any other byte marks the data as
        // binary.
        if (!(c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7F))) return false;
    }
    return true;
}

// The eye sits on its target at every point: the view has no direction and shows nothing.
std::string EyeOnTarget(const void* bytes, DWORD size) {
    const DWORD half = size / 2;
    const auto* start = static_cast<const std::uint8_t*>(bytes);
    const std::vector<CSplinePoint> eye = HalfPoints(start, half);
    const std::vector<CSplinePoint> target = HalfPoints(start + half, half);
    // Both halves have the same size, so target has as many points as eye. A half too short to
    // read yields no points and no finding.
    if (eye.empty()) return {};
    bool oneSpot = true;
    for (std::size_t i = 0; i < eye.size(); ++i) {
        // One differing pair is enough to give the view a direction. oneSpot records whether every
        // point also equals the first, so the message can name that single point.
        if (!SamePoint(eye[i], target[i])) return {};
        oneSpot = oneSpot && SamePoint(eye[i], eye[0]);
    }
    const CSplinePoint& p = eye[0];
    char text[160];
    if (oneSpot) {
        std::snprintf(text, sizeof text, "every point is (%g, %g, %g)", static_cast<double>(p.x),
                      static_cast<double>(p.y), static_cast<double>(p.z));
        return text;
    }
    return "every target point is its position point";
}

}  // namespace

std::string FindNonFinitePathPoint(const void* bytes, DWORD size) {
    return FirstUnsoundPoint(bytes, size, IsFinite, "is not a finite number");
}

std::string CameraPathFlaw(const void* bytes, DWORD size) {
    // Checked first because empty data would otherwise pass the text test.
    if (size == 0) return std::string("the file is empty; ") + kAtTheOrigin;
    // Points per half: 100 bytes give halves of 50 bytes and four points each.
    const DWORD points = size / 2 / kPointBytes;
    const std::string fate = points < kFlightPoints
                                 ? kAtTheOrigin
                                 : "the camera flies on the first " + std::to_string(points) +
                                       " points of each half";
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    // Text is named before the size checks, so a text file whose length happens to fit is still
    // called text.
    if (LooksLikeText(data, size)) return "holds text, not points of three floats; " + fate;
    if (size % kPointBytes != 0) return std::to_string(size) + " bytes do not make whole points; " + fate;
    // A multiple of 12 that is not a multiple of 24 is an odd count of points: 108 bytes make nine
    // points and halves of 54 bytes.
    if (size % (2 * kPointBytes) != 0)
        return std::to_string(size) + " bytes do not split into two halves of whole points; " + fate;
    if (points < kFlightPoints)
        return "each half holds " + std::to_string(points) + (points == 1 ? " point" : " points") +
               ", fewer than the four a flight needs; " + kAtTheOrigin;
    // Reach and eye-on-target are tested only once the halves are whole and long enough to be
    // flown.
    const std::string outside = FirstUnsoundPoint(bytes, size, IsWithinReach, "lies beyond ±1,000,000");
    if (!outside.empty()) return outside + "; the camera flies out of the world";
    const std::string still = EyeOnTarget(bytes, size);
    if (!still.empty()) return still + "; the camera looks at its own place and sees nothing";
    return {};
}
