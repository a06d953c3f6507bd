#include "Content/Museum/Tour.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Content/Museum/Exhibits.h"

namespace museum {
namespace {

using level::Cross;
using level::Dot;
using level::Length;
using level::Normalized;

constexpr double kPi = std::numbers::pi;
constexpr double kViewDistance = 200;    // from a screen to the eye while it is watched
constexpr double kDoorRun = 200;         // straight run before and after a doorway
constexpr double kWalkSpeed = 140;       // units per second between stops
constexpr double kTurnSpeed = 50;        // degrees per second, on average, while turning
constexpr double kMinHold = 5.0;         // seconds in front of each exhibit
constexpr double kArriveAtCube = 272.0;  // settled before the cube appears at 275 s
constexpr double kCubeOrbitRadius = 140; // horizontal distance from the cube
constexpr double kCubeEyeHeight = 150;

double Smooth(double s) { return s * s * (3 - 2 * s); }

struct Angles {
    double yaw, pitch;
};

Angles AnglesOf(const Vec3& dir) {
    return {std::atan2(dir.y, dir.x), std::atan2(dir.z, std::hypot(dir.x, dir.y))};
}

Vec3 DirectionOf(const Angles& a) {
    return {std::cos(a.pitch) * std::cos(a.yaw), std::cos(a.pitch) * std::sin(a.yaw), std::sin(a.pitch)};
}

// A timed key of the tour: where the eye is and what it looks at.
struct Key {
    double time;
    Vec3 eye;
    Vec3 look;
    bool eased;  // the stretch that ends here starts and stops gently
};

// Builds the tour as a list of keys, then samples it once a second.
class TourPlanner {
public:
    TourPlanner(const Vec3& eye, const Vec3& look) { m_keys.push_back({0, eye, look, false}); }

    double Now() const { return m_keys.back().time; }
    const Key& Last() const { return m_keys.back(); }

    // Stay in front of something: the eye drifts to `eye` while looking at `look`.
    void Hold(double seconds, const Vec3& eye, const Vec3& look) {
        m_keys.push_back({Now() + seconds, eye, look, false});
    }

    // Walk to `eye`, turning towards `look`, taking as long as walking and turning need.
    void Move(const Vec3& eye, const Vec3& look, double atLeast = 0) {
        const Key& last = Last();
        const double walk = Length(eye - last.eye) / kWalkSpeed;
        const double turn = TurnDegrees(last, eye, look) / kTurnSpeed;
        m_keys.push_back({Now() + std::max({walk, turn, atLeast, 1.0}), eye, look, true});
    }

    // Stretches the holds so that the tour reaches its current end at `time`.
    void StretchHoldsTo(double time, const std::vector<size_t>& holds) {
        const double extra = (time - Now()) / static_cast<double>(holds.size());
        if (extra <= 0) return;
        for (size_t h : holds)
            for (size_t k = h; k < m_keys.size(); ++k) m_keys[k].time += extra;
    }

    size_t KeyCount() const { return m_keys.size(); }

    // Eye and look point at time t.
    void Sample(double t, Vec3& eye, Vec3& look) const {
        if (t <= m_keys.front().time) {
            eye = m_keys.front().eye;
            look = m_keys.front().look;
            return;
        }
        for (size_t k = 1; k < m_keys.size(); ++k) {
            const Key& a = m_keys[k - 1];
            const Key& b = m_keys[k];
            if (t > b.time) continue;
            double s = (t - a.time) / (b.time - a.time);
            if (b.eased) s = Smooth(s);
            eye = a.eye + (b.eye - a.eye) * s;
            const Vec3 da = a.look - a.eye, db = b.look - b.eye;
            Angles aa = AnglesOf(da), ab = AnglesOf(db);
            double dyaw = ab.yaw - aa.yaw;
            while (dyaw > kPi) dyaw -= 2 * kPi;
            while (dyaw < -kPi) dyaw += 2 * kPi;
            // A half turn goes by way of the direction of the tour (east).
            if (std::fabs(std::fabs(dyaw) - kPi) < 0.2) {
                const double mid = aa.yaw + dyaw / 2;
                if (std::cos(mid) < 0) dyaw = dyaw > 0 ? dyaw - 2 * kPi : dyaw + 2 * kPi;
            }
            const Angles now{aa.yaw + dyaw * s, aa.pitch + (ab.pitch - aa.pitch) * s};
            const double dist = Length(da) + (Length(db) - Length(da)) * s;
            look = eye + DirectionOf(now) * dist;
            return;
        }
        eye = m_keys.back().eye;
        look = m_keys.back().look;
    }

private:
    static double TurnDegrees(const Key& from, const Vec3& eye, const Vec3& look) {
        const Vec3 a = Normalized(from.look - from.eye), b = Normalized(look - eye);
        return std::acos(std::clamp(Dot(a, b), -1.0, 1.0)) * 180 / kPi;
    }

    std::vector<Key> m_keys;
};

Vec3 Ahead(const Vec3& eye, double yawDegrees = 0) {
    const double a = yawDegrees * kPi / 180;
    return eye + Vec3(std::cos(a), std::sin(a), 0) * 400;
}

// Walks through the door east of room `door`: a straight run on the door's axis.
void ThroughDoor(TourPlanner& tour, const MuseumPlan& plan, int door) {
    const DoorPlan& d = plan.doors[static_cast<size_t>(door)];
    const double z = plan.eyeHeight;
    const Vec3 before{d.wallMinX - kDoorRun, d.y, z}, after{d.wallMaxX + kDoorRun, d.y, z};
    tour.Move(before, Ahead(before));
    tour.Move(after, Ahead(after));
}

Vec3 Viewpoint(const MuseumPlan& plan, const WallPicture& screen) {
    Vec3 v = screen.centre + screen.normal * kViewDistance;
    v.z = plan.eyeHeight;
    return v;
}

// Along the wall, to the right of a viewer facing the picture.
Vec3 Along(const WallPicture& pic) { return Normalized(Cross({0, 0, 1}, pic.normal)); }

}  // namespace

PathPoints MakeCameraTour(const MuseumPlan& plan) {
    const double z = plan.eyeHeight;
    // The plaques: from the back of the foyer, drifting towards them.
    const WallPicture& middle = plan.plaques[1];
    const Vec3 board = middle.centre;
    const RoomPlan& foyer = plan.rooms.front();
    TourPlanner tour({foyer.min.x + 100, 40, z + 10}, board);
    tour.Hold(12, {foyer.min.x + 330, 100, z + 4}, board);
    tour.Hold(6, {foyer.min.x + 370, 70, z}, board);

    std::vector<size_t> holds;
    int room = 0;
    for (const ExhibitPlan& e : plan.exhibits) {
        while (room < e.room) ThroughDoor(tour, plan, room++);
        const Vec3 view = Viewpoint(plan, e.screen);
        const Vec3 drift = Along(e.screen) * 10;
        tour.Move(view - drift, e.screen.centre);
        holds.push_back(tour.KeyCount());
        tour.Hold(kMinHold, view + drift, e.screen.centre);
    }
    // On through the portrait gallery, glancing at the portraits on either side.
    const WallPicture& firstPortrait = plan.portraits.front();
    const int gallery = RoomAt(plan, firstPortrait.centre + firstPortrait.normal * 8);
    while (room < gallery) ThroughDoor(tour, plan, room++);
    const RoomPlan& g = plan.rooms[static_cast<size_t>(room)];
    const int glances = 8;
    for (int k = 0; k < glances; ++k) {
        const double x = g.min.x + 240 + (g.max.x - g.min.x - 480) * k / (glances - 1);
        const Vec3 eye{x, 0, z};
        const double side = k % 2 == 0 ? 1 : -1;
        const Vec3 look{x + 260, side * g.max.y, z + 10};
        tour.Move(eye, look, 3.5);
    }
    while (room + 1 < static_cast<int>(plan.rooms.size())) ThroughDoor(tour, plan, room++);
    // Round to the side of the cube and watch it.
    const Vec3 cube = plan.cubeCentre;
    auto orbit = [&](double degrees) {
        const double a = degrees * kPi / 180;
        return Vec3(cube.x + kCubeOrbitRadius * std::cos(a), cube.y + kCubeOrbitRadius * std::sin(a), kCubeEyeHeight);
    };
    tour.Move(orbit(200), cube);
    tour.StretchHoldsTo(kArriveAtCube, holds);
    tour.Hold(kShowLength + 4 - tour.Now(), orbit(285), cube);

    // Control point k shapes the curve around show time k - 1.
    PathPoints path;
    for (int k = 0; k < kCameraPoints; ++k) {
        Vec3 eye, look;
        tour.Sample(k - 1.0, eye, look);
        path.position.push_back(ToRender(eye));
        path.target.push_back(ToRender(look));
    }
    return path;
}

PathPoints MakeButterflyFlight(const MuseumPlan& plan, const PathPoints& camera) {
    (void)plan;
    PathPoints path;
    // Control point k shapes the flight around time k - 0.5. It keeps in front of the eye,
    // swaying, and closes in until it all but touches the eye at about 17.5 s.
    for (int k = 0; k < kButterflyPoints; ++k) {
        const double t = std::min(k - 0.5, 17.6);
        const View v = CameraAt(camera, std::max(t, 0.0));
        const Vec3 eye = ToFile(v.eye), forward = Normalized(ToFile(v.target) - eye);
        const Vec3 side = Normalized(Cross(forward, {0, 0, 1}));
        const Vec3 up = Cross(side, forward);
        const double closing = std::clamp(t / 17.5, 0.0, 1.0);
        const double distance = 170 - 155 * std::pow(closing, 1.6);
        const double sway = 55 * (1 - closing) * std::sin(t * 1.3);
        const double bob = 25 * (1 - closing) * std::sin(t * 2.1 + 0.7);
        path.position.push_back(ToRender(eye + forward * distance + side * sway + up * bob));
    }
    // Each point looks at the next one (the last along the same heading), kept level enough
    // for the wings to stay upright.
    for (int k = 0; k < kButterflyPoints; ++k) {
        const Vec3 p = ToFile(path.position[static_cast<size_t>(k)]);
        Vec3 heading = k + 1 < kButterflyPoints ? ToFile(path.position[static_cast<size_t>(k + 1)]) - p : Vec3{};
        heading.z *= 0.3;
        if (Length(heading) < 1) {
            const View v = CameraAt(camera, 17.5);
            heading = ToFile(v.eye) - p;
            heading.z = 0;
        }
        path.target.push_back(ToRender(p + Normalized(heading) * 40));
    }
    return path;
}

std::vector<std::uint8_t> PathFileBytes(const PathPoints& path) {
    std::vector<std::uint8_t> bytes;
    auto put = [&](const std::vector<Vec3>& points) {
        for (const Vec3& p : points)
            for (int a = 0; a < 3; ++a) {
                const float f = static_cast<float>(p[a]);
                std::uint8_t b[4];
                std::memcpy(b, &f, 4);
                bytes.insert(bytes.end(), b, b + 4);
            }
    };
    put(path.position);
    put(path.target);
    return bytes;
}

bool ParsePathFile(const std::vector<std::uint8_t>& bytes, PathPoints& out) {
    const size_t half = bytes.size() / 2;
    if (bytes.size() % 2 != 0 || half % 12 != 0) return false;
    out = PathPoints{};
    auto get = [&](size_t offset, std::vector<Vec3>& points) {
        for (size_t i = 0; i < half; i += 12) {
            float f[3];
            std::memcpy(f, &bytes[offset + i], 12);
            points.push_back({f[0], f[1], f[2]});
        }
    };
    get(0, out.position);
    get(half, out.target);
    return true;
}

Vec3 EvalCubic(const std::vector<Vec3>& points, float x) {
    const int count = static_cast<int>(points.size());
    if (count < 4) return {};
    int i = static_cast<int>(x);
    float t = x - static_cast<float>(i);
    if (i > count - 4) {
        i = count - 4;
        t = 1.0f;
    }
    if (i < 0) {
        i = 0;
        t = 0.0f;
    }
    const float u = 1.0f - t;
    const float w[4] = {u * u * u, 4 - 6 * t * t + 3 * t * t * t, 4 - 6 * u * u + 3 * u * u * u, t * t * t};
    Vec3 r;
    for (int a = 0; a < 3; ++a) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += w[k] * static_cast<float>(points[static_cast<size_t>(i + k)][a]);
        r[a] = sum * 0.16666667f;
    }
    return r;
}

Vec3 EvalQuadratic(const std::vector<Vec3>& points, float x) {
    const int count = static_cast<int>(points.size());
    if (count < 3) return {};
    int i = static_cast<int>(x);
    float t = x - static_cast<float>(i);
    if (i > count - 3) {
        i = count - 3;
        t = 1.0f;
    }
    if (i < 0) {
        i = 0;
        t = 0.0f;
    }
    const float w[3] = {(1 - t) * (1 - t), 2 * t * (1 - t) + 1, t * t};
    Vec3 r;
    for (int a = 0; a < 3; ++a) {
        float sum = 0;
        for (int k = 0; k < 3; ++k) sum += w[k] * static_cast<float>(points[static_cast<size_t>(i + k)][a]);
        r[a] = sum * 0.5f;
    }
    return r;
}

View CameraAt(const PathPoints& camera, double t) {
    return {EvalCubic(camera.position, static_cast<float>(t)), EvalCubic(camera.target, static_cast<float>(t))};
}

bool InView(const View& view, const Vec3& p, double nearPlane) {
    const Vec3 forward = Normalized(view.target - view.eye);
    const Vec3 right = Normalized(Cross({0, 1, 0}, forward));
    const Vec3 up = Cross(forward, right);
    const Vec3 d = p - view.eye;
    const double depth = Dot(d, forward);
    if (depth < nearPlane || depth > 4000) return false;
    const double tanHalf = std::tan(1.7453293 / 2);
    return std::fabs(Dot(d, up)) <= depth * tanHalf && std::fabs(Dot(d, right)) <= depth * tanHalf * 4.0 / 3.0;
}

}  // namespace museum
