// The metaballs: the marching-cubes tables, the polygoniser against a plain recursive one and
// against a sphere's area, the vertex limit, the balls' motion, and the picture on the device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Code/Core/kvUtility.h"
#include "Code/Effects/Effect_MBalls.h"
#include "Code/Effects/MarchingCubesTables.h"
#include "Code/Effects/MetaballSurface.h"
#include "MBallReference.h"
#include "Platform/common/CrtRand.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

std::vector<MBallVertex> Built(MetaballSurface& surface) {
    return std::vector<MBallVertex>(surface.Vertices(), surface.Vertices() + surface.VertexCount());
}

TEST(MarchingCubesTables, EdgeTableHasThePublishedEntries) {
    const struct {
        int index;
        unsigned mask;
    } cases[] = {{0, 0x000}, {1, 0x109}, {2, 0x203}, {3, 0x30a}, {4, 0x406}, {8, 0x80c},
                 {15, 0xf00}, {16, 0x190}, {32, 0x230}, {64, 0x460}, {128, 0x8c0},
                 {254, 0x109}, {255, 0x000}};
    for (const auto& c : cases) EXPECT_EQ(kCubeEdgeTable[static_cast<std::size_t>(c.index)], c.mask) << c.index;
}

// Every row's triangles use exactly the edges the surface crosses, whole triangles only, and a
// pattern and its complement cross the same edges.
TEST(MarchingCubesTables, TriangleRowsUseExactlyTheCrossedEdges) {
    for (int index = 0; index < 256; ++index) {
        const auto& row = kCubeTriangleTable[static_cast<std::size_t>(index)];
        unsigned used = 0;
        int n = 0;
        while (n < 16 && row[static_cast<std::size_t>(n)] >= 0) used |= 1u << row[static_cast<std::size_t>(n++)];
        for (int k = n; k < 16; ++k) ASSERT_EQ(row[static_cast<std::size_t>(k)], -1) << index;
        EXPECT_EQ(n % 3, 0) << index;
        EXPECT_LE(n, 15) << index;
        EXPECT_EQ(used, kCubeEdgeTable[static_cast<std::size_t>(index)]) << index;
        EXPECT_EQ(kCubeEdgeTable[static_cast<std::size_t>(index)],
                  kCubeEdgeTable[static_cast<std::size_t>(255 - index)]);
    }
}

struct SurfaceFigures {
    double area = 0;
    int outward = 0, inward = 0;
};

// Area of a surface, and how many of its faces turn away from / towards a centre.
SurfaceFigures Measure(const std::vector<MBallVertex>& v, double cx, double cy, double cz) {
    SurfaceFigures f;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const double ax = v[i + 1].x - v[i].x, ay = v[i + 1].y - v[i].y, az = v[i + 1].z - v[i].z;
        const double bx = v[i + 2].x - v[i].x, by = v[i + 2].y - v[i].y, bz = v[i + 2].z - v[i].z;
        const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        f.area += len / 2;
        if (len == 0) continue;
        const double d = nx * (v[i].x - cx) + ny * (v[i].y - cy) + nz * (v[i].z - cz);
        (d < 0 ? f.outward : f.inward)++;
    }
    return f;
}

TEST(MetaballPolygoniser, SphereAreaMatchesTheAnalyticArea) {
    // One ball: radius 18 where 1/(d^2+1) = 1/325; six balls together: 6/(d^2+1) = 1/325.
    const struct {
        int balls;
        double radius;
    } cases[] = {{1, 18.0}, {6, std::sqrt(6.0 * 325.0 - 1.0)}};
    for (const auto& c : cases) {
        std::vector<MBallBall> balls(static_cast<std::size_t>(c.balls), MBallBall{4, -3, 2, 0, 0, 0});
        MetaballSurface surface;
        surface.Build(balls.data(), c.balls);
        const SurfaceFigures f = Measure(Built(surface), 4, -3, 2);
        const double analytic = 4.0 * M_PI * c.radius * c.radius;
        EXPECT_NEAR(f.area / analytic, 1.0, 0.06) << c.balls << " balls: " << f.area << " vs " << analytic;
        // All faces turn the same way: a misread table row would flip some.
        EXPECT_EQ(std::min(f.inward, f.outward), 0) << c.balls;
        EXPECT_GT(f.inward + f.outward, 50);
        EXPECT_FALSE(surface.Truncated());
    }
}

TEST(MetaballPolygoniser, FirstSeedWalksThroughTheBlobToItsFarSide) {
    const MBallBall balls[6] = {{0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, -1, 0, 1},
                                {0, 0, 0, 2, -2, 0}, {0, 0, 0, -3, 1, -3}, {0, 0, 0, 1, 0, 2}};
    MetaballSurface surface;
    surface.Build(balls, 6);
    ASSERT_GT(surface.VertexCount(), 0);
    EXPECT_LT(surface.Vertices()[0].x, -40);  // started at the far (-x) side, radius about 44
}

// The walk with its own stack, the field cached per cube and the corners reused, gives the
// plain recursive polygoniser's vertices, in order, frame after frame of the balls' dance.
TEST(MetaballPolygoniser, SameVerticesAsThePlainRecursiveForm) {
    crt_srand(7);
    MBallBall balls[kMBallCount];
    for (MBallBall& b : balls) {
        b = {0, 0, 0, 0, 0, 0};
        b.vz = crt_rand() % 6 - 3;
        b.vy = crt_rand() % 4 - 2;
        b.vx = crt_rand() % 6 - 3;
    }
    MetaballSurface surface;
    for (int frame = 0; frame < 400; ++frame) {
        surface.Build(balls, kMBallCount);
        ASSERT_EQ(Built(surface), ReferenceMetaballSurface(balls, kMBallCount)) << "frame " << frame;
        for (MBallBall& b : balls) StepBall(&b);
    }
}

TEST(MetaballPolygoniser, SurfaceBeyondTheLimitIsCutToWholeTriangles) {
    const MBallBall balls[2] = {{-30, 0, 0, 0, 0, 0}, {30, 10, 5, 0, 0, 0}};
    MetaballSurface full;
    full.Build(balls, 2);
    ASSERT_GT(full.VertexCount(), 400);
    for (int limit : {0, 2, 301, 400}) {
        MetaballSurface small(limit);
        small.Build(balls, 2);
        EXPECT_TRUE(small.Truncated()) << limit;
        EXPECT_EQ(small.VertexCount(), limit / 3 * 3) << limit;
        const std::vector<MBallVertex> prefix(full.Vertices(), full.Vertices() + small.VertexCount());
        EXPECT_EQ(Built(small), prefix) << limit;
    }
}

TEST(MetaballMotion, BallsBounceOffTheWalls) {
    const struct {
        MBallBall before;
        MBallBall after;
    } cases[] = {
        {{45, 0, 0, 2, 0, 0}, {47, 0, 0, -2, 0, 0}},     // beyond 45: reverses
        {{43, 0, 0, 2, 0, 0}, {45, 0, 0, 2, 0, 0}},      // at 45: keeps going
        {{-43, 0, 0, -2, 0, 0}, {-45, 0, 0, 2, 0, 0}},   // at -45: reverses at once
        {{0, 44, 0, 0, 1, 0}, {0, 45, 0, 0, 1, 0}},
        {{0, -44, 0, 0, -1, 0}, {0, -45, 0, 0, 1, 0}},
        {{0, 0, 39, 0, 0, 2}, {0, 0, 41, 0, 0, -2}},     // z turns at 40 on the far side
        {{0, 0, -43, 0, 0, -2}, {0, 0, -45, 0, 0, 2}},
        {{10, -60, 20, 0, 0, 0}, {10, -60, 20, 0, 0, 0}},  // 0 stays 0 even outside the walls
    };
    for (const auto& c : cases) {
        MBallBall b = c.before;
        StepBall(&b);
        EXPECT_EQ(b.x, c.after.x);
        EXPECT_EQ(b.y, c.after.y);
        EXPECT_EQ(b.z, c.after.z);
        EXPECT_EQ(b.vx, c.after.vx);
        EXPECT_EQ(b.vy, c.after.vy);
        EXPECT_EQ(b.vz, c.after.vz);
    }
}

TEST(MetaballEffect, VelocitiesFromTheSharedRandFourDirectionsAtTheOrigin) {
    crt_srand(1);
    const int draws[] = {41, 18467, 6334, 26500, 19169, 15724};
    crt_srand(1);
    Effect_MBall effect;
    EXPECT_EQ(effect.Balls()[0].vz, draws[0] % 6 - 3);
    EXPECT_EQ(effect.Balls()[0].vy, draws[1] % 4 - 2);
    EXPECT_EQ(effect.Balls()[0].vx, draws[2] % 6 - 3);
    EXPECT_EQ(effect.Balls()[1].vz, draws[3] % 6 - 3);
    for (int i = 0; i < kMBallCount; ++i) {
        EXPECT_EQ(effect.Balls()[i].x, 0);
        EXPECT_GE(effect.Balls()[i].vx, -3);
        EXPECT_LE(effect.Balls()[i].vx, 2);
        EXPECT_GE(effect.Balls()[i].vy, -2);
        EXPECT_LE(effect.Balls()[i].vy, 1);
    }
    EXPECT_TRUE(effect.MatchesName("textures/museum/effect_mballs"));
    EXPECT_FALSE(effect.MatchesName("textures/museum/effect_vexel"));
}

// Red pixels of the picture, and how many separate pieces they form.
struct RedShape {
    int pixels = 0, pieces = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

RedShape FindRed(const ArgbImage& image) {
    RedShape s;
    std::vector<char> seen(image.pixels.size(), 0);
    auto red = [&](UINT x, UINT y) { return ((image.At(x, y) >> 16) & 0xFF) > 8; };
    for (UINT y = 0; y < image.height; ++y) {
        for (UINT x = 0; x < image.width; ++x) {
            if (!red(x, y) || seen[y * image.width + x]) continue;
            ++s.pieces;
            std::queue<std::pair<UINT, UINT>> todo;
            todo.push({x, y});
            seen[y * image.width + x] = 1;
            while (!todo.empty()) {
                const auto [px, py] = todo.front();
                todo.pop();
                ++s.pixels;
                s.left = std::min(s.left, static_cast<int>(px));
                s.right = std::max(s.right, static_cast<int>(px));
                s.top = std::min(s.top, static_cast<int>(py));
                s.bottom = std::max(s.bottom, static_cast<int>(py));
                const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    const int nx = static_cast<int>(px) + dx[k], ny = static_cast<int>(py) + dy[k];
                    if (nx < 0 || ny < 0 || nx >= static_cast<int>(image.width) || ny >= static_cast<int>(image.height)) continue;
                    const auto ux = static_cast<UINT>(nx), uy = static_cast<UINT>(ny);
                    if (!red(ux, uy) || seen[uy * image.width + ux]) continue;
                    seen[uy * image.width + ux] = 1;
                    todo.push({ux, uy});
                }
            }
        }
    }
    return s;
}

TEST(MetaballEffect, FirstFrameIsOneRoundBlobInTheMiddle) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_MBall), S_OK);
    ASSERT_EQ(runner.Refresh(0.0f), S_OK);
    ArgbImage image;
    ASSERT_EQ(runner.ReadTexture(&image), S_OK);
    const RedShape s = FindRed(image);
    EXPECT_EQ(s.pieces, 1);
    // Radius 44 scaled by 6 at 1100 from the eye, a 45-degree field and 4:3 aspect: about 75
    // pixels high and 56 wide on either side of the centre.
    EXPECT_NEAR((s.top + s.bottom) / 2.0, 127.5, 3);
    EXPECT_NEAR((s.left + s.right) / 2.0, 127.5, 3);
    EXPECT_NEAR(s.bottom - s.top + 1, 149, 8);
    EXPECT_NEAR(s.right - s.left + 1, 112, 8);
    // Nearer is redder: the middle of the blob faces the camera at z about -44 (red 154).
    const std::uint32_t centre = (image.At(128, 128) >> 16) & 0xFF;
    EXPECT_NEAR(static_cast<double>(centre), 154.0, 6.0);
    EXPECT_EQ(image.At(2, 2) & 0xFFFFFF, 0u);
}

TEST(MetaballEffect, BallsMoveOncePer30MsAndTheSameSurfaceIsRedrawn) {
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    auto* effect = new Effect_MBall;
    ASSERT_EQ(runner.Start(effect), S_OK);
    ASSERT_EQ(runner.Refresh(1.0f), S_OK);
    const MBallBall first = effect->Balls()[0];
    const std::vector<MBallVertex> surface(effect->Surface().Vertices(),
                                           effect->Surface().Vertices() + effect->Surface().VertexCount());
    ArgbImage a, b;
    ASSERT_EQ(runner.ReadTexture(&a), S_OK);
    ASSERT_EQ(runner.Refresh(1.02f), S_OK);  // within 0.03 s: no step
    ASSERT_EQ(runner.ReadTexture(&b), S_OK);
    EXPECT_EQ(effect->Balls()[0].x, first.x);
    EXPECT_EQ(std::vector<MBallVertex>(effect->Surface().Vertices(),
                                       effect->Surface().Vertices() + effect->Surface().VertexCount()),
              surface);
    EXPECT_EQ(a.pixels, b.pixels);
    ASSERT_EQ(runner.Refresh(1.04f), S_OK);  // past 0.03 s: one step
    EXPECT_EQ(effect->Balls()[0].x, first.x + first.vx);
}

TEST(MetaballEffect, OverflowDrawsACutSurfaceAndIsLoggedOnce) {
    const int savedMode = g_debug_mode;
    g_debug_mode = 1;
    kvResetLog();
    {
        EffectRunner runner;
        ASSERT_EQ(runner.Open(), S_OK);
        // The balls' speeds come from the shared sequence; seeded, the cut surface is the same
        // whichever tests ran before.
        crt_srand(7);
        auto* effect = new Effect_MBall(150);
        ASSERT_EQ(runner.Start(effect), S_OK);
        for (float t : {0.0f, 0.1f, 0.2f}) {
            ASSERT_EQ(runner.Refresh(t), S_OK);
            EXPECT_TRUE(effect->Surface().Truncated());
            EXPECT_EQ(effect->Surface().VertexCount(), 150);
        }
        ArgbImage image;
        ASSERT_EQ(runner.ReadTexture(&image), S_OK);
        const RedShape s = FindRed(image);
        EXPECT_GT(s.pixels, 0);       // part of the surface is drawn
        EXPECT_LT(s.pixels, 149 * 112);  // but not all of it
    }
    g_debug_mode = savedMode;
    std::ifstream log("qx_log.txt");
    std::stringstream text;
    text << log.rdbuf();
    const std::string all = text.str();
    const std::string message = "extra triangles dropped";
    std::size_t count = 0;
    for (std::size_t at = all.find(message); at != std::string::npos; at = all.find(message, at + 1)) ++count;
    EXPECT_EQ(count, 1u);
}

}  // namespace
