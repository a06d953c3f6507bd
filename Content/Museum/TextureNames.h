/*
 * Defines the level's texture names as inline string constants built from two directory prefixes,
 * plus helpers that derive the names for each exhibit, credit and butterfly plaque. Being inline,
 * each constant is one object shared by every file that includes the header. Each composite name
 * is built from a prefix declared above it, so these declarations must keep prefixes first.
 */
#pragma once
// Names of the museum's level textures (paths without extension), shared by the texture
// catalogue and the level design so the two cannot drift apart.

#include <string>

#include "Content/Museum/Exhibits.h"

namespace museum::tex {

// This prefix covers room surfaces, signs, exhibit screens and labels, portraits and plaques.
inline const std::string kMuseum = "textures/museum/";
// This prefix covers furniture and fittings: benches, pedestals, rails, ropes, lamps and frames.
inline const std::string kObjects = "models/mapobjects/qxmuseum/";

// Level textures that have no image of their own.
inline const std::string kNoShader = "noshader";
// These sit under textures/common rather than the museum prefixes.
inline const std::string kCaulk = "textures/common/caulk";
inline const std::string kHint = "textures/common/hint";

inline const std::string kWallPlaster = kMuseum + "wall_plaster";
inline const std::string kWallTeal = kMuseum + "wall_teal";
inline const std::string kWallPanel = kMuseum + "wall_navy_panel";
inline const std::string kFloorOak = kMuseum + "floor_oak";
inline const std::string kFloorTerrazzo = kMuseum + "floor_terrazzo";
inline const std::string kFloorMarble = kMuseum + "floor_marble";
inline const std::string kFloorInlay = kMuseum + "floor_inlay";
inline const std::string kCeiling = kMuseum + "ceiling_coffer";
inline const std::string kCeilingLight = kMuseum + "ceiling_light";
inline const std::string kConcrete = kMuseum + "concrete";
inline const std::string kBrick = kMuseum + "brick_warehouse";
inline const std::string kStone = kMuseum + "stone_door";
inline const std::string kTrimBrass = kMuseum + "trim_brass";
inline const std::string kPlaqueBoard = kMuseum + "plaque_board";
inline const std::string kWindow = kMuseum + "window_night";
inline const std::string kSignHall1 = kMuseum + "sign_hall1";
inline const std::string kSignHall2 = kMuseum + "sign_hall2";
inline const std::string kSignHall3 = kMuseum + "sign_hall3";
inline const std::string kSignGallery = kMuseum + "sign_gallery";

inline const std::string kBenchWood = kObjects + "bench_wood";
inline const std::string kPedestal = kObjects + "pedestal_marble";
inline const std::string kRailBrass = kObjects + "rail_brass";
inline const std::string kRopeVelvet = kObjects + "rope_velvet";
inline const std::string kLampBrass = kObjects + "lamp_brass";
inline const std::string kFrameScreen = kObjects + "frame_screen";
inline const std::string kFrameGold = kObjects + "frame_gold";

// The screen name is the exhibit's effect name directly under kMuseum. The label name adds
// "label_" before the exhibit's short name.
inline std::string Screen(const Exhibit& e) { return kMuseum + std::string(e.effectName); }
inline std::string Label(const Exhibit& e) { return kMuseum + "label_" + ExhibitShortName(e); }
// The handle is lower-cased, and the index must lie within kCredits.
std::string Portrait(int index);  // under textures/museum/credz/
// The numbering is one-based: plaque 0 becomes butterfly_text_1 and plaque 2 becomes
// butterfly_text_3.
inline std::string ButterflyText(int plaque) {
    return kMuseum + "butterfly_text_" + std::to_string(plaque + 1);
}

}  // namespace museum::tex
