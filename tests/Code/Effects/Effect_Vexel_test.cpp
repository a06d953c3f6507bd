// The ray-traced spheres: the renderer's sequence, map and scene clock, its pixels against a
// plain tracer and against values worked out by hand, and the texture the effect fills.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Code/Effects/Effect_Vexel.h"
#include "Code/Effects/VexelRenderer.h"
#include "Tools/showrun/EffectRunner.h"
#include "VexelReference.h"

namespace {

std::vector<VexelPixel> FrameAt(int ms) {
    InitScenery();
    RenderFrame(ms);
    return std::vector<VexelPixel>(VexelImage(), VexelImage() + kVexelWidth * kVexelHeight);
}

VexelPixel PixelAt(const std::vector<VexelPixel>& image, int column, int row) {
    return image[static_cast<std::size_t>(row * kVexelWidth + column)];
}

TEST(VexelRandomSequence, FirstDrawsFromTheFixedStart) {
    VexelRandom random;
    const struct {
        std::uint32_t state;
        float value;
    } expected[] = {{0xC99C4707u, -912505081.0f / 2147483648.0f},
                    {0xAD5A58BAu, -1386587974.0f / 2147483648.0f},
                    {0xB38990D1u, -1282830127.0f / 2147483648.0f}};
    for (const auto& e : expected) {
        EXPECT_FLOAT_EQ(random.Next(), e.value);
        EXPECT_EQ(random.state, e.state);
    }
}

TEST(VexelPlasma, EdgePointsLieInRangeAndAreNeverRedrawn) {
    std::vector<std::uint8_t> map(kVexelMapSize * kVexelMapSize, 0);
    VexelRandom random;
    SubdividePlasma(map.data(), &random, 0, 0, kVexelMapSize - 1, kVexelMapSize - 1);
    // Every edge point is set to 1..255; only two corners no square ever sets and three
    // centres averaged from unset corners keep 0.
    int zeros = 0;
    for (std::uint8_t v : map) zeros += v == 0;
    EXPECT_LE(zeros, 5);
    EXPECT_EQ(map[0], 0);
    EXPECT_GT(random.state, 0u);

    // A map already set everywhere takes no draws: set points consume nothing.
    std::vector<std::uint8_t> full(kVexelMapSize * kVexelMapSize, 77);
    VexelRandom untouched;
    SubdividePlasma(full.data(), &untouched, 0, 0, kVexelMapSize - 1, kVexelMapSize - 1);
    EXPECT_EQ(untouched.state, VexelRandom::kStart);
    for (std::uint8_t v : full) ASSERT_EQ(v, 77);
}

TEST(VexelPlasma, SceneryIsBuiltOnceAndMatchesTheFixedSequence) {
    InitScenery();
    std::vector<std::uint8_t> map(kVexelMapSize * kVexelMapSize, 0);
    VexelRandom random;
    SubdividePlasma(map.data(), &random, 0, 0, kVexelMapSize - 1, kVexelMapSize - 1);
    EXPECT_EQ(std::memcmp(map.data(), VexelLandscape(), map.size()), 0);
    // The stars follow the map in the same sequence, their shade from the low state bits.
    const float x = random.Next(), y = random.Next(), z = random.Next();
    static constexpr int kShades[4] = {255, 192, 128, 64};
    EXPECT_EQ(VexelStars()[0].x, x);
    EXPECT_EQ(VexelStars()[0].y, y);
    EXPECT_EQ(VexelStars()[0].z, z);
    EXPECT_EQ(VexelStars()[0].value, MakeVexelPixel(0, kShades[random.state & 3]));
    InitScenery();  // a second effect's Init keeps the same scenery
    EXPECT_EQ(std::memcmp(map.data(), VexelLandscape(), map.size()), 0);
}

TEST(VexelScenes, SwitchJustBelowTheQuarterMarksAndRepeatEvery16384Ms) {
    const struct {
        int ms;
        VexelScene scene;
    } cases[] = {{0, VexelScene::InsideSphere},  {4094, VexelScene::InsideSphere},
                 {4095, VexelScene::Orbit},      {8190, VexelScene::Orbit},
                 {8191, VexelScene::Plasma},     {12286, VexelScene::Plasma},
                 {12287, VexelScene::Stars},     {16383, VexelScene::Stars},
                 {16384, VexelScene::InsideSphere}, {16384 + 4095, VexelScene::Orbit}};
    for (const auto& c : cases) EXPECT_EQ(VexelSceneAt(c.ms), c.scene) << c.ms;
    EXPECT_EQ(FrameAt(0), FrameAt(16384));
    EXPECT_EQ(FrameAt(12500), FrameAt(12500 + 3 * 16384));
    EXPECT_NE(FrameAt(4094), FrameAt(4095));
}

// The renderer keeps to the plain tracer's pixels over the whole cycle.
TEST(VexelScenes, SamePixelsAsThePlainTracer) {
    for (int ms = 0; ms < kVexelCycleMs; ms += 97) {
        ASSERT_EQ(FrameAt(ms), ReferenceVexelFrame(ms)) << "at " << ms << " ms";
    }
    for (int ms : {4094, 4095, 8190, 8191, 12286, 12287, 16383}) {
        ASSERT_EQ(FrameAt(ms), ReferenceVexelFrame(ms)) << "at " << ms << " ms";
    }
}

TEST(VexelScenes, PixelsWorkedOutByHand) {
    // Scene A at 0 ms: the centre ray runs along +z from (0, 0, -8) to the red sphere's wall
    // at (0, 0, 64); normal (0, 0, 1), n.L = 0.5, intensity 128 - 64.
    EXPECT_EQ(PixelAt(FrameAt(0), 64, 48), MakeVexelPixel(4, 64));

    // Scene B at 4095 ms: the centre ray meets the red unit sphere at (-0.8c, -0.6, -0.8s);
    // intensity = 128 - 128 (0.3 - 0.4 (c + s)), the small spheres being out of its way.
    const double theta = 4095.0 * 2.0 * M_PI / 3000.0;
    const double expectedB = 128.0 - 128.0 * (0.3 - 0.4 * (std::cos(theta) + std::sin(theta)));
    EXPECT_EQ(PixelAt(FrameAt(4095), 64, 48),
              MakeVexelPixel(4, static_cast<int>(std::lround(expectedB))));

    // Scene C at 9000 ms: the map seen through a window at (50 cos + 50, 50 sin + 50), shade k.
    const int t = 9000;
    const double th = t * 2.0 * M_PI / 3000.0;  // a whole number of turns: window at (100, 50)
    const int ox = static_cast<int>(std::lround(50.0 * std::cos(th) + 50.0));
    const int oy = static_cast<int>(std::lround(50.0 * std::sin(th) + 50.0));
    ASSERT_EQ(ox, 100);
    ASSERT_EQ(oy, 50);
    const std::vector<VexelPixel> plasma = FrameAt(t);
    for (const auto& at : {std::pair{0, 0}, std::pair{127, 95}, std::pair{40, 70}}) {
        int b = (VexelLandscape()[(oy + at.second) * kVexelMapSize + ox + at.first] + t / 4) % 256;
        if (b >= 128) b = 255 - b;
        EXPECT_EQ(PixelAt(plasma, at.first, at.second), MakeVexelPixel(1, b + 24));
    }

    // Scene D at 12287 ms: no sphere reaches the top 21 rows, whose rays climb away from the
    // floor, so they hold exactly the stars in front of the camera, the rest black.
    const double thD = 12287.0 * 2.0 * M_PI / 3000.0;
    const double c = std::cos(thD), s = std::sin(thD);
    std::vector<VexelPixel> expected(kVexelWidth * 21, 0);
    for (int i = 0; i < kVexelStarCount; ++i) {
        const VexelStar& star = VexelStars()[i];
        const double depth = c * star.x + s * star.z;
        if (depth < 0) continue;
        const double col = 64 - std::nearbyint(64.0 * (s * star.x - c * star.z) / depth);
        const double row = 48 - std::nearbyint(64.0 * star.y / depth);
        if (col >= 0 && col <= 127 && row >= 0 && row <= 20)
            expected[static_cast<std::size_t>(row * kVexelWidth + col)] = star.value;
    }
    const std::vector<VexelPixel> stars = FrameAt(12287);
    int starPixels = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(stars[i], expected[i]) << "pixel " << i;
        starPixels += expected[i] != 0;
    }
    EXPECT_GT(starPixels, 5);
}

TEST(VexelScenes, SphereScenesWriteEveryPixelAndStarsShowThroughTheFloor) {
    // Scenes A and B: every ray meets an enclosing sphere, so no pixel keeps its clear value.
    for (int ms : {0, 2000, 4095, 6000}) {
        FrameAt(14000);  // leaves black pixels behind
        for (VexelPixel p : FrameAt(ms)) ASSERT_NE(VexelIntensity(p), 0) << ms;
    }
    // Scene D: the mirroring squares that reflect nothing leave the sky's pixels (stars or
    // black) below the horizon too.
    const std::vector<VexelPixel> d = FrameAt(14000);
    int blackBelowHorizon = 0;
    for (int r = 60; r < kVexelHeight; ++r)
        for (int c = 0; c < kVexelWidth; ++c) blackBelowHorizon += PixelAt(d, c, r) == 0;
    EXPECT_GT(blackBelowHorizon, 100);
}

TEST(VexelTime, MillisecondsTruncateTowardZero) {
    const struct {
        float seconds;
        int ms;
    } cases[] = {{0.0f, 0}, {4.0945f, 4094}, {4.0955f, 4095}, {16.384f, 16384}, {-0.0015f, -1},
                 {1e12f, 0}};
    for (const auto& c : cases) EXPECT_EQ(VexelMilliseconds(c.seconds), c.ms) << c.seconds;
}

class VexelOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(runner.Open(), S_OK);
        ASSERT_EQ(runner.Start(new Effect_Vexel), S_OK);
    }
    EffectRunner runner;
};

TEST_F(VexelOnDevice, DynamicTextureWithBlackBandsAndTheFrameBetween) {
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(runner.Texture()->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Height, 128u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Usage & D3DUSAGE_DYNAMIC, static_cast<DWORD>(D3DUSAGE_DYNAMIC));
    EXPECT_EQ(static_cast<Effect_Vexel*>(runner.Effect())->m_lockFlags,
              static_cast<DWORD>(D3DLOCK_DISCARD));

    for (float seconds : {0.0f, 5.0f, 9.0f, 14.0f}) {
        ASSERT_EQ(runner.Refresh(seconds), S_OK);
        ArgbImage image;
        ASSERT_EQ(runner.ReadTexture(&image), S_OK);
        ASSERT_EQ(image.width, 128u);
        for (UINT y = 0; y < 128; ++y) {
            if (y >= 16 && y < 112) continue;
            for (UINT x = 0; x < 128; ++x) ASSERT_EQ(image.At(x, y) & 0xFFFFFF, 0u) << x << "," << y;
        }
        // The frame's pixels, each channel its intensity when its mask bit is set.
        const std::vector<VexelPixel> frame(VexelImage(), VexelImage() + kVexelWidth * kVexelHeight);
        for (int r = 0; r < kVexelHeight; ++r) {
            for (int c = 0; c < kVexelWidth; ++c) {
                const VexelPixel p = PixelAt(frame, c, r);
                const int m = VexelMask(p), i = VexelIntensity(p);
                const std::uint32_t b = (m == 0 || (m & 1)) ? i : 0;
                const std::uint32_t g = (m == 0 || (m & 2)) ? i : 0;
                const std::uint32_t red = (m == 0 || (m & 4)) ? i : 0;
                ASSERT_EQ(image.At(static_cast<UINT>(c), static_cast<UINT>(r + 16)) & 0xFFFFFF,
                          (red << 16) | (g << 8) | b)
                    << seconds << " s, " << c << "," << r;
            }
        }
    }
    // Scene A's centre texel: red 64.
    ASSERT_EQ(runner.Refresh(0.0f), S_OK);
    ArgbImage image;
    ASSERT_EQ(runner.ReadTexture(&image), S_OK);
    EXPECT_EQ(image.At(64, 48 + 16) & 0xFFFFFF, 0x400000u);
}

TEST(VexelEffect, NameAndIndependentInstances) {
    Effect_Vexel a, b;
    EXPECT_TRUE(a.MatchesName("textures/museum/effect_vexel"));
    EXPECT_FALSE(a.MatchesName("textures/museum/effect_mballs"));
    EXPECT_EQ(a.Init(), S_OK);
    EXPECT_EQ(b.Init(), S_OK);
}

}  // namespace
