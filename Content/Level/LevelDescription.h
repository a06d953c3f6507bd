#pragma once
// What a level is made of, before it is compiled into an IBSP version 46 file.
//
// Coordinates: everything here is in the level file's own space: x east, y north, z up,
// right-handed, in world units (a door is about 128 units high, a player about 64). The
// program that reads the level converts to its own spaces itself; nothing here is converted.
//
// Parts of a level
//   * Brushes: convex solids bounded by planes. Each side is a plane (outward normal and
//     distance: points p with Dot(normal, p) <= dist are inside), a texture name (a path
//     without extension such as "textures/museum/wall_plaster") and a projection. AddBox makes
//     the common axis-aligned box; sides in general position are welcome too.
//     Structural brushes shape the BSP tree and the visibility (walls, floors, ceilings);
//     detail brushes (frames, benches, plinths) are drawn, cast shadows and collide, but do
//     not split the tree or block visibility. A side textured "nodraw" makes no face.
//     Hint brushes (usually textured "textures/common/hint") only cut the empty space along
//     their sides.
//   * Detail meshes: triangles with one texture and explicit texture coordinates, written as
//     mesh faces (type 3) that use the full-bright lightmap (lightmap index -3).
//   * Point lights: position, colour (0..1 per channel), intensity and radius. A surface at
//     distance d facing the light receives colour * intensity * (1 - d / radius) * cos(angle)
//     where d < radius and nothing solid is in between; 1.0 is full brightness. The ambient
//     colour is added everywhere so nothing lit is pitch black.
//   * Entities: worldspawn comes first (it gets the "classname" "worldspawn" key itself), then
//     every other entity (e.g. "info_player_start" with "origin"), then one "light" entity per
//     point light, written by the compiler.
//
// Texture projection: faces are projected along the main axis of their normal. For a wall the
// texture's u runs to the viewer's right and its first image row is at the top (the file's v
// grows downward: the reader gives it to the device as it stands); on floors and ceilings u
// runs along +x and v along +y. A wall face spanning texels 0..W across and 0..H down from
// its top-left corner (left edge at `a` along u, top edge at height `top`) therefore has
// offsetU = -a / unitsPerTexel and offsetV = top / unitsPerTexel. `unitsPerTexel` world units map onto one texel of a `width` x `height`
// texture (256 x 256 unless declared with `texture`), `offsetU`/`offsetV` shift it in texels.
//
// The text form (one statement per line; '#' starts a comment; words may be "quoted"):
//
//   worldspawn "message" "Havrenna Museum"       key/value pairs for the worldspawn entity
//   ambient 0.06 0.06 0.08                         ambient colour (default 0.05 0.05 0.05)
//   luxel 16                                       world units per lightmap texel (default 16)
//   texture textures/museum/floor_oak 512 512      a texture's size in texels (for projection)
//   fullbright textures/museum/effect_fire         faces with this texture glow: white lightmap
//   entity info_player_start origin "0 0 64" angle 90
//   light 256 256 200   1 0.85 0.6   1.2 600       position, colour, intensity, radius
//   box   0 0 0   512 512 16   textures/museum/floor_oak  [scale S] [offset U V]
//         [detail|hint] [+x|-x|+y|-y|+z|-z TEXTURE] ...  a box; per-side textures
//   brush [detail|hint]                            a general convex brush, one side a line:
//     side 0 0 1 16  textures/museum/stone [scale S] [offset U V]
//   end
//   mesh textures/museum/frame_brass               a detail mesh
//     vertex 0 0 0  0 0                            position x y z, texture u v
//     triangle 0 1 2                               indices into this mesh's vertices
//   end
//
// A level is compiled with CompileLevel (Compiler.h) or the command-line tool
// `levelc source.txt out.bsp`; `bspinfo out.bsp` checks and describes the result.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Content/Level/Vec3.h"

namespace level {

// The name of a side that is solid but never drawn.
inline constexpr const char* kNoDrawTexture = "nodraw";

struct TextureProjection {
    double unitsPerTexel = 1.0;  // world units per texel
    double offsetU = 0.0;        // shift in texels
    double offsetV = 0.0;
};

struct BrushSide {
    Vec3 normal;        // unit outward normal
    double dist = 0.0;  // Dot(normal, p) == dist on the side's plane
    std::string texture;
    TextureProjection projection;
};

// Hint brushes are neither solid nor drawn: their sides only add splitting planes, so large
// open rooms are cut into smaller leaves and clusters (for finer visibility).
enum class BrushKind { Structural, Detail, Hint };

struct Brush {
    std::vector<BrushSide> sides;
    BrushKind kind = BrushKind::Structural;
};

// Order of the sides AddBox creates, so that single sides can be re-textured afterwards.
enum BoxSide : int { kBoxMinX = 0, kBoxMaxX, kBoxMinY, kBoxMaxY, kBoxMinZ, kBoxMaxZ };

struct MeshVertex {
    Vec3 position;
    double u = 0.0, v = 0.0;  // texture coordinates as written to the file
};

struct DetailMesh {
    std::string texture;
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;  // three per triangle, counter-clockwise seen from the front
};

struct PointLight {
    Vec3 position;
    Vec3 colour{1, 1, 1};
    double intensity = 1.0;
    double radius = 300.0;
};

struct Entity {
    std::vector<std::pair<std::string, std::string>> keys;  // in order, written as given

    void Set(std::string key, std::string value) {
        for (auto& kv : keys)
            if (kv.first == key) {
                kv.second = std::move(value);
                return;
            }
        keys.emplace_back(std::move(key), std::move(value));
    }
};

struct TextureSize {
    std::string name;
    int width = 256;
    int height = 256;
};

struct LevelDescription {
    Entity worldspawn;            // "classname" "worldspawn" is added by the compiler
    std::vector<Entity> entities; // everything but worldspawn and the lights
    std::vector<Brush> brushes;
    std::vector<DetailMesh> meshes;
    std::vector<PointLight> lights;
    std::vector<TextureSize> textureSizes;  // sizes of textures that are not 256 x 256
    std::vector<std::string> fullBright;    // textures whose faces are lit white (screens)
    Vec3 ambient{0.05, 0.05, 0.05};
    double luxelSize = 16.0;  // world units per lightmap texel

    // Adds an axis-aligned box with every side textured `texture`; returns its brush index.
    // Sides are in BoxSide order.
    int AddBox(const Vec3& min, const Vec3& max, const std::string& texture,
               const TextureProjection& projection = {},
               BrushKind kind = BrushKind::Structural);

    // Re-textures one side of a brush made by AddBox.
    void SetBoxSide(int brush, BoxSide side, const std::string& texture,
                    const TextureProjection& projection = {});

    // Adds a point light; the compiler also writes it as a "light" entity.
    void AddLight(const Vec3& position, const Vec3& colour, double intensity, double radius);

    // Adds an entity of the given class with an "origin" key; returns it for more keys.
    Entity& AddEntity(const std::string& classname, const Vec3& origin);

    // Declares a texture's size in texels (used by the projection).
    void SetTextureSize(const std::string& name, int width, int height);
    std::pair<int, int> TextureSizeOf(const std::string& name) const;

    // Faces with this texture give off their own light: their lightmap is white.
    void SetFullBright(const std::string& name);
    bool IsFullBright(const std::string& name) const;
};

// "x y z" with as few digits as the value needs, as entity keys expect.
std::string FormatVector(const Vec3& v);

}  // namespace level
