#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Content/Museum/MeshShapes.h"
#include "tests/Content/Museum/MuseumData.h"

using namespace museum;
using museum::testing::Museum;

namespace {

constexpr double kStep = 0.05;  // 20 samples a second
constexpr double kNearPlane = 10, kCloseNearPlane = 1;

double BoxDistance(const Vec3& p, const Vec3& mn, const Vec3& mx) {
    double sum = 0;
    for (int a = 0; a < 3; ++a) {
        const double d = std::max({mn[a] - p[a], 0.0, p[a] - mx[a]});
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Distance (level file space) from p to the nearest brush that is drawn or solid, or to the
// box around the nearest furniture mesh.
double Clearance(const MuseumPlan& plan, const Vec3& p) {
    double best = 1e30;
    for (const auto& brush : plan.level.brushes) {
        if (brush.kind == level::BrushKind::Hint) continue;
        Vec3 mn, mx;  // every brush of the museum is a box: its sides are axial planes
        for (const auto& s : brush.sides)
            for (int a = 0; a < 3; ++a) {
                if (s.normal[a] < -0.5) mn[a] = -s.dist;
                if (s.normal[a] > 0.5) mx[a] = s.dist;
            }
        best = std::min(best, BoxDistance(p, mn, mx));
    }
    for (const auto& mesh : plan.level.meshes) {
        Vec3 mn, mx;
        MeshBounds(mesh, mn, mx);
        best = std::min(best, BoxDistance(p, mn, mx));
    }
    return best;
}

bool PictureInView(const View& v, const WallPicture& pic, double nearPlane) {
    for (const Vec3& c : pic.Corners())
        if (!InView(v, ToRender(c), nearPlane)) return false;
    return true;
}

double NearPlaneAt(double t) { return t > 17.0 && t < 19.0 ? kCloseNearPlane : kNearPlane; }

}  // namespace

TEST(Spline, CubicAndQuadraticFollowTheShowsFormulas) {
    std::vector<Vec3> points;
    for (int i = 0; i < 6; ++i) points.push_back({6.0 * i, 1, -2});
    EXPECT_FLOAT_EQ(static_cast<float>(EvalCubic(points, 2.0f).x), 18.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(EvalCubic(points, 5.7f).x), 24.0f);  // clamped to the end
    EXPECT_FLOAT_EQ(static_cast<float>(EvalCubic(points, 2.5f).y), 1.0f);
    const std::vector<Vec3> q = {{0, 0, 0}, {10, 0, 0}, {30, 0, 0}, {60, 0, 0}};
    EXPECT_FLOAT_EQ(static_cast<float>(EvalQuadratic(q, 1.0f).x), 20.0f);  // midpoint of P1, P2
    EXPECT_FLOAT_EQ(static_cast<float>(EvalQuadratic(q, 1.999f).x), 44.97f);
}

TEST(Tour, PathFilesHaveTheShowsSizes) {
    const auto& m = Museum();
    ASSERT_TRUE(m.cameraOk && m.butterflyOk);
    EXPECT_EQ(m.camera.position.size(), 325u);
    EXPECT_EQ(m.camera.target.size(), 325u);
    EXPECT_EQ(m.butterfly.position.size(), 20u);
    EXPECT_EQ(PathFileBytes(m.camera).size(), 7800u);
    EXPECT_EQ(PathFileBytes(m.butterfly).size(), 480u);
    // The files hold what the planner makes from the plan.
    const PathPoints again = MakeCameraTour(m.plan);
    EXPECT_TRUE(PathFileBytes(again) == PathFileBytes(m.camera));
    EXPECT_TRUE(PathFileBytes(MakeButterflyFlight(m.plan, again)) == PathFileBytes(m.butterfly));
}

TEST(Tour, EyeKeepsClearOfWallsAndFurnitureAndStaysInsideTheMuseum) {
    const auto& m = Museum();
    ASSERT_TRUE(m.cameraOk && m.bspOk);
    for (double t = 0; t <= kShowLength; t += kStep) {
        const Vec3 eye = ToFile(CameraAt(m.camera, t).eye);
        if (!(t > 17.0 && t < 19.0)) {
            ASSERT_GE(Clearance(m.plan, eye), 12.0) << "t = " << t;
        }
        // The beat lifts the eye by up to 20 units between 218 and 232 s.
        if (t >= 218 && t <= 232) {
            ASSERT_GE(Clearance(m.plan, eye + Vec3(0, 0, 20)), 12.0) << "t = " << t;
        }
        const double p[3] = {eye.x, eye.y, eye.z};
        ASSERT_GE(m.bsp.leaves[static_cast<size_t>(m.bsp.FindLeaf(p))].cluster, 0) << "t = " << t;
    }
}

TEST(Tour, FlightIsSmooth) {
    const auto& m = Museum();
    ASSERT_TRUE(m.cameraOk);
    View last = CameraAt(m.camera, 0);
    for (double t = kStep; t <= kShowLength; t += kStep) {
        const View v = CameraAt(m.camera, t);
        const double moved = level::Length(v.eye - last.eye);
        EXPECT_LE(moved / kStep, 260.0) << "t = " << t;
        const Vec3 a = level::Normalized(last.target - last.eye), b = level::Normalized(v.target - v.eye);
        const double degrees = std::acos(std::clamp(level::Dot(a, b), -1.0, 1.0)) * 180 / 3.14159265358979;
        EXPECT_LE(degrees / kStep, 100.0) << "turning too fast at t = " << t;
        last = v;
    }
}

TEST(Tour, EveryExhibitIsWatchedFaceOnForThreeSeconds) {
    const auto& m = Museum();
    ASSERT_TRUE(m.cameraOk);
    for (const ExhibitPlan& e : m.plan.exhibits) {
        double run = 0, longest = 0;
        for (double t = 0; t <= kShowLength; t += kStep) {
            const View v = CameraAt(m.camera, t);
            const Vec3 toEye = level::Normalized(ToFile(v.eye) - e.screen.centre);
            const bool faceOn = level::Dot(toEye, e.screen.normal) > 0.7;
            run = faceOn && PictureInView(v, e.screen, NearPlaneAt(t)) ? run + kStep : 0;
            longest = std::max(longest, run);
        }
        EXPECT_GE(longest, 3.0) << e.screen.texture;
    }
}

TEST(Tour, PlaquesButterflyAndCubeAreInViewWhenTheyPlay) {
    const auto& m = Museum();
    ASSERT_TRUE(m.cameraOk && m.butterflyOk);
    for (double t = 1.5; t <= 11.2; t += kStep) {
        const View v = CameraAt(m.camera, t);
        for (const WallPicture& plaque : m.plan.plaques) ASSERT_TRUE(PictureInView(v, plaque, kNearPlane)) << "t = " << t;
    }
    for (double t = 0; t < 18.0; t += kStep) {
        const Vec3 butterfly = EvalQuadratic(m.butterfly.position, static_cast<float>(t));
        ASSERT_TRUE(InView(CameraAt(m.camera, t), butterfly, NearPlaneAt(t))) << "t = " << t;
        // It always has a heading to turn its body along, never straight up or down.
        const Vec3 heading = EvalQuadratic(m.butterfly.target, static_cast<float>(t)) - butterfly;
        ASSERT_GT(std::hypot(heading.x, heading.z), 5.0) << "t = " << t;
    }
    // It ends its flight right in front of the eye.
    const View end = CameraAt(m.camera, 17.9);
    EXPECT_LT(level::Length(EvalQuadratic(m.butterfly.position, 17.9f) - end.eye), 30.0);
    for (double t = kCubeFrom; t <= kShowLength; t += kStep) {
        const View v = CameraAt(m.camera, t);
        const Vec3 cube = ToRender(m.plan.cubeCentre);
        ASSERT_TRUE(InView(v, cube, kNearPlane)) << "t = " << t;
        // Close enough to fill a good part of the picture, far enough to see all of it
        // while it spins (half diagonal 40 * sqrt 3).
        const double distance = level::Length(cube - v.eye);
        EXPECT_GT(distance, 120.0);
        EXPECT_LT(distance, 260.0);
        // Every corner of the spinning cube is in view, and it stays clear of the walls.
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner = ToRender(m.plan.cubeCentre + Vec3(c & 1 ? 40 : -40, c & 2 ? 40 : -40, c & 4 ? 40 : -40));
            ASSERT_TRUE(InView(v, corner, kNearPlane)) << "t = " << t;
        }
    }
    EXPECT_GT(Clearance(m.plan, m.plan.cubeCentre), 40.0 * std::sqrt(3.0));
}
