/*
 * Builds the gallery level as a list of boxes: floor and ceiling slabs over the whole grid, wall
 * lines along every row and column boundary, and then, for each room, a partition, four corner
 * plinths, picture frames and lights. One seeded generator is drawn from in a fixed order for each
 * room: the partition choice, then the frame offsets, then the lights. Equal options therefore
 * give an identical level. Adding, removing or reordering a draw shifts every later room.
 */
#include "Content/Level/SampleLevels.h"

namespace level {
namespace {

constexpr double kRoom = 512, kWall = 32, kHeight = 256, kDoorWidth = 128, kDoorHeight = 160;
// One room plus one wall, 544 units. Room i spans x from i * 544 + 32 to (i + 1) * 544; room 1,
// for instance, covers 576 to 1088.
constexpr double kPitch = kRoom + kWall;

// A small fixed generator so the level is the same everywhere.
class Random {
public:
    // Seed 0 gives state 1 rather than 0, a state that xorshift would never leave.
    explicit Random(std::uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    double Next() {  // in [0, 1)
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // The low 24 bits divided by 2^24 give a value in [0, 1) in steps of 1 / 16777216.
        return (m_state & 0xffffff) / 16777216.0;
    }
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t m_state;
};

// A wall box along x (alongX) or y from `from` to `to`, with a doorway in its middle if asked.
void AddWall(LevelDescription& d, bool alongX, double fixed, double from, double to, bool door) {
    const std::string wall = "textures/gallery/wall_plaster";
    auto box = [&](double a0, double a1, double z0, double z1) {
        if (alongX)
            d.AddBox({a0, fixed, z0}, {a1, fixed + kWall, z1}, wall);
        else
            d.AddBox({fixed, a0, z0}, {fixed + kWall, a1, z1}, wall);
    };
    if (!door) {
        box(from, to, 0, kHeight);
        return;
    }
    const double mid = (from + to) / 2;
    box(from, mid - kDoorWidth / 2, 0, kHeight);
    box(mid + kDoorWidth / 2, to, 0, kHeight);
    // The lintel closes the doorway above 160. For a wall from 32 to 544 the middle is 288, the
    // gap runs from 224 to 352, and the lintel spans that gap from 160 up to 256.
    box(mid - kDoorWidth / 2, mid + kDoorWidth / 2, kDoorHeight, kHeight);
}

}  // namespace

LevelDescription MakeGalleryGrid(const GalleryGridOptions& o) {
    LevelDescription d;
    Random random(o.seed);
    d.worldspawn.Set("message", "gallery grid");
    d.ambient = {0.06, 0.06, 0.07};
    // With 5 rooms, 5 * 544 + 32 = 2752 units.
    const double width = o.roomsX * kPitch + kWall, depth = o.roomsY * kPitch + kWall;
    // Floor and ceiling slabs over the whole grid, then the walls on them.
    d.AddBox({0, 0, -kWall}, {width, depth, 0}, "textures/gallery/floor_oak");
    d.AddBox({0, 0, kHeight}, {width, depth, kHeight + kWall}, "textures/gallery/ceiling");
    for (int j = 0; j <= o.roomsY; ++j)
        for (int i = 0; i < o.roomsX; ++i) {
            const bool inner = j > 0 && j < o.roomsY;
            // Walls along x run only between the wall posts, from i * pitch + 32 to (i + 1) *
            // pitch; only rows between rooms get doorways.
            AddWall(d, true, j * kPitch, i * kPitch + kWall, (i + 1) * kPitch, inner);
        }
    for (int i = 0; i <= o.roomsX; ++i)
        for (int j = 0; j < o.roomsY; ++j) {
            const bool inner = i > 0 && i < o.roomsX;
            // Walls along y run the full length including the extra 32 units, so they fill the
            // corner posts left by the x walls.
            AddWall(d, false, i * kPitch, j * kPitch, (j + 1) * kPitch + kWall, inner);
        }
    for (int j = 0; j < o.roomsY; ++j)
        for (int i = 0; i < o.roomsX; ++i) {
            const double x0 = i * kPitch + kWall, y0 = j * kPitch + kWall;
            // A free-standing partition across part of the room.
            if (random.Next() < 0.5)
                d.AddBox({x0 + 192, y0 + 96, 0}, {x0 + 208, y0 + 352, 192},
                         "textures/gallery/partition");
            else
                d.AddBox({x0 + 96, y0 + 304, 0}, {x0 + 352, y0 + 320, 192},
                         "textures/gallery/partition");
            // Plinths in the corners.
            for (int k = 0; k < 4; ++k) {
                // Bit 0 of k picks the x offset and bit 1 the y offset, 64 or 400 from the room's
                // inner corner; 400 + 48 = 448 leaves the same 64-unit margin on the far side.
                const double px = x0 + (k & 1 ? 400 : 64), py = y0 + (k & 2 ? 400 : 64);
                const int b = d.AddBox({px, py, 0}, {px + 48, py + 48, 64},
                                       "textures/gallery/plinth", {}, BrushKind::Detail);
                d.SetBoxSide(b, kBoxMaxZ, "textures/gallery/plinth_top");
            }
            // Picture frames on the walls, detail, a few units proud of the plaster.
            for (int k = 0; k < o.framesPerRoom; ++k) {
                // Frames sit at 96, 168, 240 and 312 plus up to 8 units of jitter. The last one
                // ends by 376, well inside the 512 room.
                const double along = 96 + 72.0 * (k % 4) + random.Range(0, 8);
                const double z = 96 + random.Range(0, 32);
                // Frames are assigned to walls two at a time, so with 8 frames each of the four
                // walls gets two.
                const int wall = k / 2 % 4;
                Vec3 mn, mx;
                if (wall == 0) mn = {x0 + along, y0, z}, mx = {x0 + along + 56, y0 + 4, z + 72};
                if (wall == 1) mn = {x0 + along, y0 + kRoom - 4, z}, mx = {x0 + along + 56, y0 + kRoom, z + 72};
                if (wall == 2) mn = {x0, y0 + along, z}, mx = {x0 + 4, y0 + along + 56, z + 72};
                if (wall == 3) mn = {x0 + kRoom - 4, y0 + along, z}, mx = {x0 + kRoom, y0 + along + 56, z + 72};
                const int b = d.AddBox(mn, mx, "textures/gallery/frame_brass", {}, BrushKind::Detail);
                // Picks the side facing into the room; wall 0 lies against the room's minimum y,
                // so its visible side is the max-y side.
                const BoxSide face = wall == 0 ? kBoxMaxY : wall == 1 ? kBoxMinY : wall == 2 ? kBoxMaxX : kBoxMinX;
                d.SetBoxSide(b, face, "textures/gallery/effect_" + std::to_string(k));
            }
            for (int k = 0; k < o.lightsPerRoom; ++k)
                d.AddLight({x0 + random.Range(64, 448), y0 + random.Range(64, 448), 220},
                           {1.0, random.Range(0.75, 0.95), random.Range(0.5, 0.8)},
                           random.Range(0.6, 1.0), 480);
        }
    // Placed at x 288, the middle of the first room's width.
    d.AddEntity("info_player_start", {kWall + 256, kWall + 150, 64});
    return d;
}

}  // namespace level
