/*
 * Fills the light-volumes grid. ComputeLightGrid walks the grid points with x fastest, leaves
 * points in solid or outside the tree as zero records, and asks SampleCell for the rest.
 * SampleCell adds up unshadowed point lights with the lightmap fall-off and a brightness-weighted
 * direction, which EncodeGridDirection packs into two angle bytes. LightGridFor derives the grid's
 * shape from the world bounds.
 */
#include "Content/Level/LightGrid.h"

#include <algorithm>
#include <cmath>

#include "Content/Level/BspTree.h"
#include "Content/Level/Lightmap.h"

namespace level {
namespace {

constexpr double kTurn = 6.283185307179586;

std::uint8_t ColourByte(double v) {
    // Clamps to 0..1 first, so 1.3 gives 255 and -0.1 gives 0.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

std::uint8_t AngleByte(double radians) {
    // A turn is 256 steps, wrapped into 0..255: -pi/2 gives -64, stored as 192, and a full turn
    // gives 256, stored as 0.
    const long step = std::lround(radians / kTurn * 256.0);
    return static_cast<std::uint8_t>(((step % 256) + 256) % 256);
}

bool InsideSolid(const CompileState& state, const Vec3& p) {
    const int leaf = FindTreeLeaf(state, p);
    // A negative leaf index is treated as solid, like a solid leaf.
    return leaf < 0 || state.tree[static_cast<size_t>(leaf)].solid;
}

bool Shadowed(const CompileState& state, const Vec3& from, const Vec3& to) {
    for (size_t b = 0; b < state.brushes.size(); ++b) {
        const BrushGeometry& g = state.brushes[b];
        if (g.hint) continue;
        bool overlaps = true;
        for (int a = 0; a < 3; ++a)
            if (g.mins[a] > std::max(from[a], to[a]) || g.maxs[a] < std::min(from[a], to[a])) overlaps = false;
        if (overlaps && SegmentHitsBrush(state, static_cast<int>(b), from, to)) return true;
    }
    return false;
}

// What reaches point p: the ambient colour, and each unshadowed light's colour scaled by the
// same fall-off the lightmaps use (a model has no one surface, so no angle term), with their
// directions weighted by how bright each is.
BspLightVolumeRecord SampleCell(const CompileState& state, const Vec3& p) {
    const LevelDescription& d = *state.description;
    BspLightVolumeRecord record{};
    Vec3 directed(0, 0, 0), direction(0, 0, 0);
    for (const PointLight& light : d.lights) {
        const Vec3 toLight = light.position - p;
        const double dist = Length(toLight);
        if (dist >= light.radius || dist <= 0) continue;
        if (Shadowed(state, p, light.position)) continue;
        const double k = light.intensity * (1.0 - dist / light.radius);
        const Vec3 colour = light.colour * k;
        directed += colour;
        // Each light adds its unit direction times its colour sum, so brighter lights pull the
        // direction harder.
        direction += toLight * ((colour.x + colour.y + colour.z) / dist);
    }
    for (int c = 0; c < 3; ++c) {
        record.ambient[c] = ColourByte(d.ambient[c]);
        record.directional[c] = ColourByte(directed[c]);
    }
    EncodeGridDirection(direction, record.direction);
    return record;
}

}  // namespace

LightGridShape LightGridFor(const float mins[3], const float maxs[3]) {
    LightGridShape shape;
    for (int a = 0; a < 3; ++a) {
        const double size = kLightGridCell[a];
        // Example: mins -100 and maxs 300 with 64-unit cells give first = 64*ceil(-1.5625) = -64
        // and last = 64*floor(4.6875) = 256, so (256+64)/64+1 = 6 points.
        const double first = size * std::ceil(mins[a] / size);
        const double last = size * std::floor(maxs[a] / size);
        shape.origin[a] = static_cast<float>(first);
        // When no grid point lies inside the box (last below first), the count still becomes 1.
        shape.counts[a] = std::max(1, static_cast<int>((last - first) / size) + 1);
    }
    return shape;
}

void EncodeGridDirection(const Vec3& direction, std::uint8_t out[2]) {
    const double length = Length(direction);
    if (length <= 0) {
        out[0] = out[1] = 0;  // straight down from above, for a cell no light reaches
        return;
    }
    const Vec3 n = direction * (1.0 / length);
    // acos of z gives 0 for straight up and pi for straight down, so this byte spans 0..128.
    out[0] = AngleByte(std::acos(std::clamp(n.z, -1.0, 1.0)));
    out[1] = AngleByte(std::atan2(n.y, n.x));
}

std::vector<BspLightVolumeRecord> ComputeLightGrid(const CompileState& state, const LightGridShape& shape) {
    std::vector<BspLightVolumeRecord> cells(static_cast<size_t>(shape.Cells()));
    size_t i = 0;
    for (int z = 0; z < shape.counts[2]; ++z)
        for (int y = 0; y < shape.counts[1]; ++y)
            for (int x = 0; x < shape.counts[0]; ++x, ++i) {
                const Vec3 p(shape.origin[0] + x * kLightGridCell[0], shape.origin[1] + y * kLightGridCell[1],
                             shape.origin[2] + z * kLightGridCell[2]);
                // Points in solid keep the zero-initialised record.
                if (!InsideSolid(state, p)) cells[i] = SampleCell(state, p);
            }
    return cells;
}

}  // namespace level
