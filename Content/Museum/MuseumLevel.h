#pragma once
// The museum level: a chain of rooms from the foyer through three exhibition halls and the
// portrait gallery to the atrium where the fireworks cube appears. The plan keeps, besides the
// level description, where everything stands, so the camera tour is planned from the same
// numbers the level is built from.
//
// Coordinates are the level file's: x east (the direction of the tour), y north, z up, floor
// at z = 0.

#include <array>
#include <string>
#include <vector>

#include "Content/Level/LevelDescription.h"

namespace museum {

using level::Vec3;

// A picture on a wall (screen, label, portrait, plaque): a rectangle facing into a room.
struct WallPicture {
    std::string texture;
    Vec3 centre;   // centre of its front surface
    Vec3 normal;   // unit, pointing into the room
    double width = 0, height = 0;

    // The four corners of the front surface.
    std::array<Vec3, 4> Corners() const;
};

struct RoomPlan {
    std::string name;
    Vec3 min, max;  // the empty inside
};

// The opening between room i and room i + 1, in the wall between them.
struct DoorPlan {
    double wallMinX = 0, wallMaxX = 0;  // the wall's two faces
    double y = 0;                       // centre of the opening
    double halfWidth = 0, height = 0;
};

struct ExhibitPlan {
    int exhibit = 0;      // index into kExhibits
    int room = 0;
    WallPicture screen;
    WallPicture label;
};

struct MuseumPlan {
    level::LevelDescription level;
    std::vector<RoomPlan> rooms;          // in tour order
    std::vector<DoorPlan> doors;          // doors[i] joins rooms[i] and rooms[i + 1]
    std::vector<ExhibitPlan> exhibits;    // in the order of kExhibits, the tour's order
    std::vector<WallPicture> portraits;   // the 29 credits, west to east
    std::array<WallPicture, 3> plaques;   // the butterfly's text plaques, first line on top
    Vec3 cubeCentre;                      // where the fireworks cube turns
    double eyeHeight = 0;                 // height of the visitor's eye above the floor
};

// Builds the whole museum. Always the same result.
MuseumPlan MakeMuseum();

// Index of the room that holds a point, or -1 (doorways belong to no room).
int RoomAt(const MuseumPlan& plan, const Vec3& p);

}  // namespace museum
