#include <gtest/gtest.h>

#include <numbers>

#include "Content/Museum/MeshShapes.h"

using namespace museum;
using level::Cross;
using level::Dot;

namespace {

// Signed volume of a closed mesh: positive when every triangle is counter-clockwise seen from
// outside, which is the order the level compiler expects.
double SignedVolume(const DetailMesh& mesh) {
    double volume = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3& a = mesh.vertices[static_cast<size_t>(mesh.indices[i])].position;
        const Vec3& b = mesh.vertices[static_cast<size_t>(mesh.indices[i + 1])].position;
        const Vec3& c = mesh.vertices[static_cast<size_t>(mesh.indices[i + 2])].position;
        volume += Dot(a, Cross(b, c)) / 6.0;
    }
    return volume;
}

}  // namespace

TEST(MeshShapes, ClosedShapesFaceOutwards) {
    DetailMesh box;
    AppendBox(box, {1, 2, 3}, {5, 4, 9}, 32);
    EXPECT_NEAR(SignedVolume(box), 4 * 2 * 6, 1e-9);
    // A cylinder of radius 10 and height 20 made of 64 facets.
    const DetailMesh drum = LatheMesh("t", {7, -3, 2}, {{0, 0}, {10, 0}, {10, 20}, {0, 20}}, 64);
    const double facets = 0.5 * 64 * std::sin(2 * std::numbers::pi / 64) * 100;  // area of the polygon
    EXPECT_NEAR(SignedVolume(drum), facets * 20, 1e-6);
    EXPECT_GT(SignedVolume(BenchMesh("t", {100, 50, 0}, true, 120)), 0);
    EXPECT_GT(SignedVolume(LampMesh("t", {0, 0, 300}, 96)), 0);
}

TEST(MeshShapes, FrameSurroundsItsOpeningAndFacesTheRoom) {
    for (const Vec3& normal : {Vec3{0, -1, 0}, Vec3{0, 1, 0}, Vec3{1, 0, 0}, Vec3{-1, 0, 0}}) {
        const Vec3 centre = Vec3{40, 60, 140};
        const DetailMesh frame = FrameMesh("t", centre, normal, 128, 96, 14, 12);
        Vec3 mn, mx;
        MeshBounds(frame, mn, mx);
        // 128 + 2 * 14 across, 96 + 2 * 14 high, 12 off the wall.
        EXPECT_NEAR(mx.z - mn.z, 124, 1e-9);
        EXPECT_NEAR(std::max(mx.x - mn.x, mx.y - mn.y), 156, 1e-9);
        EXPECT_NEAR(std::min(mx.x - mn.x, mx.y - mn.y), 12, 1e-9);
        // No triangle faces into the wall; together they face out into the room.
        Vec3 total;
        for (size_t i = 0; i + 2 < frame.indices.size(); i += 3) {
            const Vec3& a = frame.vertices[static_cast<size_t>(frame.indices[i])].position;
            const Vec3& b = frame.vertices[static_cast<size_t>(frame.indices[i + 1])].position;
            const Vec3& c = frame.vertices[static_cast<size_t>(frame.indices[i + 2])].position;
            const Vec3 n = Cross(b - a, c - a);
            EXPECT_GE(Dot(n, normal), -1e-9);
            total += n;
        }
        EXPECT_GT(Dot(total, normal), 0);
    }
}
