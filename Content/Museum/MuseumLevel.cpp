#include "Content/Museum/MuseumLevel.h"

#include <algorithm>
#include <cmath>

#include "Content/Museum/Exhibits.h"
#include "Content/Museum/MeshShapes.h"
#include "Content/Museum/TextureNames.h"

namespace museum {
namespace {

using level::BrushKind;
using level::LevelDescription;
using level::TextureProjection;

constexpr double kWall = 32;          // wall, floor and ceiling thickness
constexpr double kDoorHalfWidth = 96;
constexpr double kDoorHeight = 224;
constexpr double kEyeHeight = 120;
constexpr double kScreenCentreZ = 140;
constexpr double kScreen = 128;        // square screens; the scroller's is twice as wide
constexpr double kPortrait = 96;

struct RoomStyle {
    const char* name;
    double minX, maxX, halfY, height;
    const std::string* floor;
    const std::string* wall;
    const std::string* ceiling;
};

// West to east. Between two rooms stands one wall kWall thick.
const RoomStyle kRooms[] = {
    {"foyer", -7968, -7328, 384, 320, &tex::kFloorMarble, &tex::kBrick, &tex::kCeiling},
    {"hall I", -7296, -6016, 384, 352, &tex::kFloorOak, &tex::kWallPlaster, &tex::kCeiling},
    {"corridor I", -5984, -5472, 256, 320, &tex::kFloorTerrazzo, &tex::kConcrete, &tex::kConcrete},
    {"hall II", -5440, -4288, 384, 352, &tex::kFloorOak, &tex::kWallTeal, &tex::kCeiling},
    {"corridor II", -4256, -3744, 256, 320, &tex::kFloorTerrazzo, &tex::kConcrete, &tex::kConcrete},
    {"hall III", -3712, -2560, 384, 352, &tex::kFloorOak, &tex::kWallPanel, &tex::kCeiling},
    {"gallery", -2528, -544, 256, 288, &tex::kFloorInlay, &tex::kWallTeal, &tex::kCeiling},
    {"atrium", -512, 384, 448, 576, &tex::kFloorMarble, &tex::kBrick, &tex::kCeiling},
};
constexpr int kRoomCount = static_cast<int>(std::size(kRooms));
// Centre (y) of the door east of each room; the corridors make the visitor step aside, so
// one hall cannot be seen from the next.
constexpr double kDoorY[kRoomCount - 1] = {-200, 128, -128, 128, -128, 0, 0};
constexpr int kHallRooms[3] = {1, 3, 5};
constexpr int kGalleryRoom = 6;
constexpr int kAtriumRoom = 7;
constexpr int kFoyerRoom = 0;

// Projection that lays a whole image once over a wall rectangle.
TextureProjection FitPicture(const WallPicture& pic, int textureWidth) {
    // The texture's u axis on a wall with this normal (to the right of a viewer facing it).
    Vec3 uAxis;
    if (std::fabs(pic.normal.x) > 0.5) uAxis = {0, pic.normal.x > 0 ? 1.0 : -1.0, 0};
    else uAxis = {pic.normal.y > 0 ? -1.0 : 1.0, 0, 0};
    TextureProjection p;
    p.unitsPerTexel = pic.width / textureWidth;
    const Vec3 left = pic.centre - uAxis * (pic.width / 2);
    p.offsetU = -level::Dot(left, uAxis) / p.unitsPerTexel;
    p.offsetV = (pic.centre.z + pic.height / 2) / p.unitsPerTexel;
    return p;
}

class MuseumBuilder {
public:
    MuseumPlan Build() {
        m_plan.eyeHeight = kEyeHeight;
        m_plan.cubeCentre = {-60, 0, 220};
        LevelDescription& d = m_plan.level;
        d.worldspawn.Set("message", "Havrenna Museum of Demo Art");
        d.ambient = {0.10, 0.10, 0.12};
        d.luxelSize = 32;
        DeclareTextureSizes();
        for (const RoomStyle& r : kRooms)
            m_plan.rooms.push_back({r.name, {r.minX, -r.halfY, 0}, {r.maxX, r.halfY, r.height}});
        Shell();
        Foyer();
        int next = 0;
        for (int hall = 0; hall < 3; ++hall) next = Hall(hall, next);
        Corridors();
        Gallery();
        Atrium();
        d.AddEntity("info_player_start", {kRooms[0].minX + 160, 0, 40}).Set("angle", "0");
        return std::move(m_plan);
    }

private:
    LevelDescription& d() { return m_plan.level; }

    void DeclareTextureSizes() {
        for (const museum::Exhibit& e : kExhibits) {
            d().SetTextureSize(tex::Label(e), 256, 64);
            if (e.wide) d().SetTextureSize(tex::Screen(e), 512, 256);
            d().SetFullBright(tex::Screen(e));
        }
        for (int i = 0; i < 3; ++i) d().SetTextureSize(tex::ButterflyText(i), 256, 64);
        for (const std::string* s : {&tex::kSignHall1, &tex::kSignHall2, &tex::kSignHall3, &tex::kSignGallery})
            d().SetTextureSize(*s, 256, 64);
        d().SetFullBright(tex::kCeilingLight);
        d().SetFullBright(tex::kWindow);
    }

    static TextureProjection Tiled(double unitsPerTexel) {
        TextureProjection p;
        p.unitsPerTexel = unitsPerTexel;
        return p;
    }

    // Floors, ceilings and walls of every room, with the doors between them.
    void Shell() {
        for (int i = 0; i < kRoomCount; ++i) {
            const RoomStyle& r = kRooms[i];
            const double x0 = r.minX - kWall, x1 = r.maxX + kWall, y = r.halfY + kWall;
            // Sides that face the void outside are never drawn: caulked.
            d().SetBoxSide(d().AddBox({x0, -y, -kWall}, {x1, y, 0}, *r.floor, Tiled(1.0)), level::kBoxMinZ, tex::kCaulk);
            d().SetBoxSide(d().AddBox({x0, -y, r.height}, {x1, y, r.height + kWall}, *r.ceiling, Tiled(1.0)),
                           level::kBoxMaxZ, tex::kCaulk);
            for (int side = -1; side <= 1; side += 2) {
                const double yin = side * r.halfY, yout = side * (r.halfY + kWall);
                const int b = d().AddBox({r.minX, std::min(yin, yout), 0},
                                         {r.maxX, std::max(yin, yout), r.height}, *r.wall, Tiled(1.0));
                d().SetBoxSide(b, side > 0 ? level::kBoxMaxY : level::kBoxMinY, tex::kCaulk);
            }
            Hints(r);
            Trim(r);
        }
        // End walls and the walls between rooms.
        const RoomStyle& first = kRooms[0];
        d().SetBoxSide(d().AddBox({first.minX - kWall, -first.halfY - kWall, 0},
                                  {first.minX, first.halfY + kWall, first.height}, *first.wall, Tiled(1.0)),
                       level::kBoxMinX, tex::kNoShader);
        const RoomStyle& last = kRooms[kRoomCount - 1];
        d().SetBoxSide(d().AddBox({last.maxX, -last.halfY - kWall, 0},
                                  {last.maxX + kWall, last.halfY + kWall, last.height}, *last.wall, Tiled(1.0)),
                       level::kBoxMaxX, tex::kNoShader);
        for (int i = 0; i + 1 < kRoomCount; ++i) DividingWall(i);
    }

    // Hint brushes cut each room into cells of about kHintCell square, floor to ceiling, so
    // visibility is decided cell by cell rather than room by room. (Cutting the height too
    // makes the portal flow many times slower for little gain: the eye stays low.)
    void Hints(const RoomStyle& r) {
        constexpr double kHintCell = 176;
        const int nx = std::max(1, static_cast<int>(std::lround((r.maxX - r.minX) / kHintCell)));
        const int ny = std::max(1, static_cast<int>(std::lround(2 * r.halfY / kHintCell)));
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                const Vec3 mn{r.minX + (r.maxX - r.minX) * i / nx, -r.halfY + 2 * r.halfY * j / ny, 0};
                const Vec3 mx{r.minX + (r.maxX - r.minX) * (i + 1) / nx, -r.halfY + 2 * r.halfY * (j + 1) / ny,
                              r.height};
                d().AddBox(mn, mx, tex::kHint, {}, BrushKind::Hint);
            }
    }

    // Brass skirting along the foot of the long walls, in lengths of about a bay.
    void Trim(const RoomStyle& r) {
        const int pieces = std::max(1, static_cast<int>(std::lround((r.maxX - r.minX) / 320)));
        const double length = (r.maxX - r.minX) / pieces;
        for (int side = -1; side <= 1; side += 2)
            for (int k = 0; k < pieces; ++k) {
                const double x0 = r.minX + length * k + 24, x1 = r.minX + length * (k + 1) - 24;
                const double yin = side * (r.halfY - 3), yout = side * r.halfY;
                d().AddBox({x0, std::min(yin, yout), 0}, {x1, std::max(yin, yout), 10}, tex::kTrimBrass, Tiled(0.25),
                           BrushKind::Detail);
            }
    }

    void DividingWall(int i) {
        const RoomStyle& a = kRooms[i];
        const RoomStyle& b = kRooms[i + 1];
        DoorPlan door;
        door.wallMinX = a.maxX;
        door.wallMaxX = b.minX;
        door.y = kDoorY[i];
        door.halfWidth = kDoorHalfWidth;
        door.height = kDoorHeight;
        m_plan.doors.push_back(door);
        const double y = std::max(a.halfY, b.halfY) + kWall;
        const double top = std::max(a.height, b.height);
        const double y0 = door.y - door.halfWidth, y1 = door.y + door.halfWidth;
        auto piece = [&](double ya, double yb, double za, double zb) {
            const int brush = d().AddBox({door.wallMinX, ya, za}, {door.wallMaxX, yb, zb}, *a.wall, Tiled(1.0));
            d().SetBoxSide(brush, level::kBoxMaxX, *b.wall, Tiled(1.0));
            return brush;
        };
        // Stone architraves frame the opening on both faces of the wall.
        for (int face = 0; face < 2; ++face) {
            const double xa = face == 0 ? door.wallMinX - 6 : door.wallMaxX;
            const double xb = face == 0 ? door.wallMinX : door.wallMaxX + 6;
            d().AddBox({xa, y0 - 16, 0}, {xb, y0, door.height + 16}, tex::kStone, Tiled(0.5), BrushKind::Detail);
            d().AddBox({xa, y1, 0}, {xb, y1 + 16, door.height + 16}, tex::kStone, Tiled(0.5), BrushKind::Detail);
            d().AddBox({xa, y0, door.height}, {xb, y1, door.height + 16}, tex::kStone, Tiled(0.5), BrushKind::Detail);
        }
        d().SetBoxSide(piece(-y, y0, 0, top), level::kBoxMaxY, tex::kStone, Tiled(0.5));
        d().SetBoxSide(piece(y1, y, 0, top), level::kBoxMinY, tex::kStone, Tiled(0.5));
        d().SetBoxSide(piece(y0, y1, door.height, top), level::kBoxMinZ, tex::kStone, Tiled(0.5));
    }

    // A picture as a thin detail box on its wall, its front carrying the whole image.
    void AddPicture(const WallPicture& pic, double thickness, const std::string& edges, int textureWidth) {
        const Vec3 back = pic.centre - pic.normal * thickness;
        const Vec3 right = level::Normalized(level::Cross({0, 0, 1}, pic.normal));
        const Vec3 half = right * (pic.width / 2) + Vec3(0, 0, pic.height / 2);
        const Vec3 c0 = back - half, c1 = pic.centre + half;
        const int brush = d().AddBox(level::Min(c0, c1), level::Max(c0, c1), edges, Tiled(0.5), BrushKind::Detail);
        level::BoxSide front;
        if (std::fabs(pic.normal.x) > 0.5) front = pic.normal.x > 0 ? level::kBoxMaxX : level::kBoxMinX;
        else front = pic.normal.y > 0 ? level::kBoxMaxY : level::kBoxMinY;
        d().SetBoxSide(brush, front, pic.texture, FitPicture(pic, textureWidth));
    }

    void AddMesh(level::DetailMesh mesh) { d().meshes.push_back(std::move(mesh)); }

    // A sign over the door east of room i, on that room's side.
    void DoorSign(int i, const std::string& texture) {
        const DoorPlan& door = m_plan.doors[static_cast<size_t>(i)];
        WallPicture sign{texture, {door.wallMinX - 3, door.y, kDoorHeight + 40}, {-1, 0, 0}, 192, 48};
        AddPicture(sign, 3, tex::kTrimBrass, 256);
    }

    void Foyer() {
        const RoomStyle& r = kRooms[kFoyerRoom];
        // The board with the three plaques faces the entrance, north of the door to hall I.
        const double wallX = r.maxX;
        const double boardY = 192;
        WallPicture board{tex::kPlaqueBoard, {wallX - 4, boardY, 150}, {-1, 0, 0}, 256, 212};
        AddPicture(board, 4, tex::kTrimBrass, 256);
        // Each plaque stands a unit clear of the board: the plaques write themselves in by
        // showing more of their texels as the show goes on, and until then the board must be
        // there to be seen through them (touching it, the board's face behind would be cut away).
        for (int i = 0; i < 3; ++i) {
            WallPicture plaque{tex::ButterflyText(i), {wallX - 6, boardY, 212.0 - 62.0 * i}, {-1, 0, 0}, 192, 48};
            AddPicture(plaque, 1, tex::kTrimBrass, 256);
            m_plan.plaques[static_cast<size_t>(i)] = plaque;
        }
        DoorSign(kFoyerRoom, tex::kSignHall1);
        // A rope barrier keeps visitors off the plaques.
        std::vector<Vec3> posts;
        for (int k = 0; k < 4; ++k) posts.push_back({wallX - 112, boardY - 135 + 90.0 * k, 0});
        AddMesh(PostsMesh(tex::kRailBrass, posts, 40));
        std::vector<Vec3> tops;
        for (const Vec3& p : posts) tops.push_back(p + Vec3(0, 0, 37));
        AddMesh(RopeMesh(tex::kRopeVelvet, tops, 10, 2.5));
        // A night window in the west wall and two benches.
        WallPicture window{tex::kWindow, {r.minX + 2, 0, 170}, {1, 0, 0}, 192, 192};
        AddPicture(window, 2, tex::kStone, 256);
        AddMesh(BenchMesh(tex::kBenchWood, {r.minX + 120, -250, 0}, false, 128));
        AddMesh(BenchMesh(tex::kBenchWood, {r.minX + 120, 250, 0}, false, 128));
        for (int k = 0; k < 4; ++k)
            d().AddLight({r.minX + 160 + 320.0 * (k & 1), k < 2 ? -200.0 : 200.0, 260}, {1.0, 0.82, 0.55}, 1.0, 560);
        d().AddLight({wallX - 120, boardY, 280}, {1.0, 0.9, 0.7}, 0.9, 360);
    }

    // One hall: four bays between pilasters and beams, a screen on each long wall of a bay.
    // Returns the index of the next exhibit.
    int Hall(int hall, int next) {
        const int room = kHallRooms[hall];
        const RoomStyle& r = kRooms[room];
        const int count = hall == 0 ? 8 : 7;
        const double bay = (r.maxX - r.minX) / 4;
        for (int k = 1; k < 4; ++k) {
            const double px = r.minX + bay * k;
            for (int side = -1; side <= 1; side += 2) {
                const double yin = side * (r.halfY - 32), yout = side * r.halfY;
                d().AddBox({px - 20, std::min(yin, yout), 0}, {px + 20, std::max(yin, yout), r.height}, *r.wall, Tiled(1.0));
            }
            d().AddBox({px - 16, -r.halfY + 32, r.height - 40}, {px + 16, r.halfY - 32, r.height}, *r.wall, Tiled(1.0));
        }
        // Slots in tour order: across the first bay, along the south wall, across, along the
        // north wall...
        int placed = 0;
        for (int b = 0; b < 4; ++b) {
            const double x = r.minX + bay * (b + 0.5);
            const int firstSide = (b % 2 == 0) ? 1 : -1;
            for (int s = 0; s < 2; ++s) {
                const int side = s == 0 ? firstSide : -firstSide;
                if (placed < count) PlaceExhibit(next + placed++, room, x, side);
            }
            // A lamp over the middle of the bay.
            AddMesh(LampMesh(tex::kLampBrass, {x, 0, r.height}, 96));
            d().AddLight({x, 0, r.height - 110}, {1.0, 0.8, 0.5}, 1.05, 620);
        }
        AddMesh(BenchMesh(tex::kBenchWood, {r.minX + bay, 0, 0}, true, 112));
        AddMesh(BenchMesh(tex::kBenchWood, {r.minX + 3 * bay, 0, 0}, true, 112));
        // Slots left over hold a night window.
        for (int b = count; b < 8; ++b) {
            const double x = r.minX + bay * 3.5;
            WallPicture window{tex::kWindow, {x, r.halfY - 2, 180}, {0, -1, 0}, 160, 192};
            AddPicture(window, 2, tex::kStone, 256);
        }
        // Hall I's sign hangs in the foyer; the others over the corridors' doors.
        if (hall == 1) DoorSign(room - 1, tex::kSignHall2);
        if (hall == 2) {
            DoorSign(room - 1, tex::kSignHall3);
            DoorSign(room, tex::kSignGallery);
        }
        return next + count;
    }

    void PlaceExhibit(int index, int room, double x, int side) {
        const museum::Exhibit& e = kExhibits[static_cast<size_t>(index)];
        const RoomStyle& r = kRooms[room];
        const Vec3 normal{0, -static_cast<double>(side), 0};
        const double wallY = side * r.halfY;
        const double width = e.wide ? 2 * kScreen : kScreen;
        ExhibitPlan plan;
        plan.exhibit = index;
        plan.room = room;
        plan.screen = {tex::Screen(e), {x, wallY + normal.y * 6, kScreenCentreZ}, normal, width, kScreen};
        plan.label = {tex::Label(e), {x, wallY + normal.y * 3, kScreenCentreZ - kScreen / 2 - 34}, normal, 96, 24};
        AddPicture(plan.screen, 6, tex::kFrameScreen, e.wide ? 512 : 256);
        AddPicture(plan.label, 3, tex::kTrimBrass, 256);
        AddMesh(FrameMesh(tex::kFrameScreen, {x, wallY, kScreenCentreZ}, normal, width, kScreen, 14, 12));
        // The screen's glow on the floor and the wall around it.
        d().AddLight(plan.screen.centre + normal * 48 + Vec3(0, 0, -30), {0.45, 0.75, 0.85}, 0.45, 240);
        m_plan.exhibits.push_back(plan);
    }

    void Corridors() {
        for (int room : {2, 4}) {
            const RoomStyle& r = kRooms[room];
            for (int k = 0; k < 2; ++k) {
                const double x = r.minX + (r.maxX - r.minX) * (0.25 + 0.5 * k);
                d().AddBox({x - 48, -48, r.height - 4}, {x + 48, 48, r.height}, tex::kCeilingLight, Tiled(0.375),
                           BrushKind::Detail);
                d().AddLight({x, 0, r.height - 40}, {0.7, 0.8, 1.0}, 0.8, 420);
            }
        }
    }

    void Gallery() {
        const RoomStyle& r = kRooms[kGalleryRoom];
        const double length = r.maxX - r.minX;
        for (int i = 0; i < static_cast<int>(kCredits.size()); ++i) {
            const bool north = i % 2 == 0;
            const double x = r.minX + 72 + (length - 144) * i / (kCredits.size() - 1);
            const double side = north ? 1 : -1;
            const Vec3 normal{0, -side, 0};
            WallPicture portrait{tex::Portrait(i), {x, side * (r.halfY - 4), 136}, normal, kPortrait, kPortrait};
            AddPicture(portrait, 4, tex::kFrameGold, 256);
            AddMesh(FrameMesh(tex::kFrameGold, {x, side * r.halfY, 136}, normal, kPortrait, kPortrait, 10, 8));
            d().AddLight({x, side * (r.halfY - 72), 232}, {1.0, 0.85, 0.6}, 0.75, 260);
            m_plan.portraits.push_back(portrait);
        }
        for (int k = 0; k < 6; ++k) {
            const double x = r.minX + length * (k + 0.5) / 6;
            d().AddBox({x - 48, -48, r.height - 4}, {x + 48, 48, r.height}, tex::kCeilingLight, Tiled(0.375),
                       BrushKind::Detail);
            d().AddLight({x, 0, r.height - 40}, {0.9, 0.85, 0.8}, 0.6, 420);
        }
        // Rope barriers along both walls keep visitors a step from the portraits.
        for (int side = -1; side <= 1; side += 2) {
            std::vector<Vec3> posts, tops;
            for (int k = 0; k < 5; ++k) {
                const Vec3 p{r.minX + 120 + (length - 240) * k / 4, side * (r.halfY - 56), 0};
                posts.push_back(p);
                tops.push_back(p + Vec3(0, 0, 37));
            }
            AddMesh(PostsMesh(tex::kRailBrass, posts, 40));
            AddMesh(RopeMesh(tex::kRopeVelvet, tops, 12, 2.5));
        }
    }

    void Atrium() {
        const RoomStyle& r = kRooms[kAtriumRoom];
        for (int side = -1; side <= 1; side += 2)
            for (int k = 0; k < 3; ++k) {
                const double x = r.minX + (r.maxX - r.minX) * (k + 0.5) / 3;
                WallPicture window{tex::kWindow, {x, side * (r.halfY - 2), 300}, {0, -static_cast<double>(side), 0}, 160, 224};
                AddPicture(window, 2, tex::kStone, 256);
            }
        for (int k = 0; k < 4; ++k) {
            const Vec3 corner{k & 1 ? r.maxX - 96 : r.minX + 96, k & 2 ? r.halfY - 96 : -r.halfY + 96, 0};
            AddMesh(LatheMesh(tex::kPedestal, corner,
                              {{0, 0}, {30, 0}, {30, 8}, {24, 14}, {20, 16}, {20, 70}, {26, 76}, {30, 82}, {30, 88}, {0, 88}}, 24));
            d().AddLight(corner + Vec3(0, 0, 420), {0.8, 0.85, 1.0}, 0.9, 700);
        }
        AddMesh(BenchMesh(tex::kBenchWood, {r.maxX - 150, 0, 0}, false, 160));
        d().AddLight({r.minX + 200, 0, 480}, {1.0, 0.75, 0.5}, 0.9, 700);
        d().AddLight({r.maxX - 200, 0, 480}, {1.0, 0.75, 0.5}, 0.9, 700);
    }

    MuseumPlan m_plan;
};

}  // namespace

std::array<Vec3, 4> WallPicture::Corners() const {
    const Vec3 right = level::Normalized(level::Cross({0, 0, 1}, normal));
    const Vec3 r = right * (width / 2), u{0, 0, height / 2};
    return {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
}

MuseumPlan MakeMuseum() { return MuseumBuilder().Build(); }

int RoomAt(const MuseumPlan& plan, const Vec3& p) {
    for (size_t i = 0; i < plan.rooms.size(); ++i) {
        const RoomPlan& r = plan.rooms[i];
        if (p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y && p.z >= r.min.z &&
            p.z <= r.max.z)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace museum
