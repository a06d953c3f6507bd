// The light grid in the light-volumes lump: one record per grid point over the world model,
// lit by the level's own lights, in the direction encoding readers of the format decode.

#include <gtest/gtest.h>

#include <cmath>

#include "Content/Level/BspFile.h"
#include "Content/Level/Compiler.h"
#include "Content/Level/LightGrid.h"

using namespace level;

namespace {

// The direction a reader of the format gets back from the two bytes.
Vec3 DecodeDirection(const std::uint8_t bytes[2]) {
    // bytes[0] is the angle from +z and bytes[1] the angle around z, each in 256ths of a full
    // turn. For example, {64, 0} gives π/2 and 0, which is (1, 0, 0).
    const double fromZ = bytes[0] * 6.283185307179586 / 256.0, around = bytes[1] * 6.283185307179586 / 256.0;
    return {std::cos(around) * std::sin(fromZ), std::sin(around) * std::sin(fromZ), std::cos(fromZ)};
}

TEST(LightGrid, ShapeCoversTheBoundsOnGridMultiples) {
    const float mins[3] = {-100, 10, -1}, maxs[3] = {200, 130, 300};
    const LightGridShape shape = LightGridFor(mins, maxs);
    // x: -64..192 -> 5 points; y: 64..128 -> 2; z: 0..256 -> 3.
    EXPECT_EQ(shape.origin[0], -64.0f);
    EXPECT_EQ(shape.origin[1], 64.0f);
    EXPECT_EQ(shape.origin[2], 0.0f);
    EXPECT_EQ(shape.counts[0], 5);
    EXPECT_EQ(shape.counts[1], 2);
    EXPECT_EQ(shape.counts[2], 3);
    const float tinyMins[3] = {1, 1, 1}, tinyMaxs[3] = {2, 2, 2};
    // Bounds 1..2 hold no grid multiple, yet the shape still has one cell.
    EXPECT_EQ(LightGridFor(tinyMins, tinyMaxs).Cells(), 1);
}

TEST(LightGrid, DirectionsRoundTripThroughTheBytes) {
    const Vec3 cases[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-2, 3, -1}};
    for (const Vec3& d : cases) {
        std::uint8_t bytes[2];
        EncodeGridDirection(d, bytes);
        const Vec3 back = DecodeDirection(bytes);
        // Compared as unit vectors, a dot product above 0.998 keeps the decoded direction within
        // about 3.6 degrees of the original.
        EXPECT_GT(Dot(back, d * (1.0 / Length(d))), 0.998) << d.x << " " << d.y << " " << d.z;
    }
}

TEST(LightGrid, CompiledLevelCarriesOneLitRecordPerPoint) {
    // One closed room 512 x 256 x 256 with a light near its west end.
    LevelDescription d;
    const std::string wall = "textures/test/wall";
    d.AddBox({-32, -32, -32}, {544, 288, 0}, wall);
    d.AddBox({-32, -32, 256}, {544, 288, 288}, wall);
    d.AddBox({-32, -32, 0}, {0, 288, 256}, wall);
    d.AddBox({512, -32, 0}, {544, 288, 256}, wall);
    d.AddBox({0, -32, 0}, {512, 0, 256}, wall);
    d.AddBox({0, 256, 0}, {512, 288, 256}, wall);
    d.AddLight({64, 128, 128}, {1, 0.5, 0.25}, 1, 400);
    std::vector<std::uint8_t> bytes;
    CompileReport report;
    std::string error;
    ASSERT_TRUE(CompileLevel(d, bytes, report, error)) << error;
    BspFile bsp;
    ASSERT_TRUE(ReadBsp(bytes.data(), bytes.size(), bsp, error)) << error;

    ASSERT_EQ(bsp.models.size(), 1u);
    // The grid is derived from the world model's bounds, so the lump's record count must match the
    // shape exactly.
    const LightGridShape shape = LightGridFor(bsp.models[0].mins, bsp.models[0].maxs);
    ASSERT_EQ(static_cast<long long>(bsp.lightVolumes.size()), shape.Cells());

    // Converts a world position to its nearest grid index. Records are laid out with x varying
    // fastest, then y, then z.
    const auto at = [&](double x, double y, double z) -> const BspLightVolumeRecord& {
        const int ix = static_cast<int>(std::lround((x - shape.origin[0]) / kLightGridCell[0]));
        const int iy = static_cast<int>(std::lround((y - shape.origin[1]) / kLightGridCell[1]));
        const int iz = static_cast<int>(std::lround((z - shape.origin[2]) / kLightGridCell[2]));
        return bsp.lightVolumes[static_cast<size_t>((iz * shape.counts[1] + iy) * shape.counts[0] + ix)];
    };
    const BspLightVolumeRecord& near = at(128, 128, 128);
    const BspLightVolumeRecord& far = at(448, 128, 128);
    // Index 0 is red. The light's colour (1, 0.5, 0.25) puts red above blue.
    EXPECT_GT(near.directional[0], far.directional[0] + 60) << "light falls off with distance";
    EXPECT_GT(near.directional[0], near.directional[2]) << "the light's own colour";
    EXPECT_GT(near.ambient[0], 0) << "the level's ambient colour";
    const Vec3 toLight = DecodeDirection(near.direction);
    // The decoded direction points from the sample toward the light. From (128, 128, 128) the
    // light at (64, 128, 128) lies along -x.
    EXPECT_LT(toLight.x, -0.9) << "the light is to the west of the point";
}

}  // namespace
