/*
 * Implements the building helpers of LevelDescription. Boxes become six-sided brushes; lights and
 * entities are appended in call order; texture sizes and full-bright names are kept in small lists
 * searched by name. A box's sides are appended as a min/max pair per axis, which is the order
 * BoxSide names, so SetBoxSide can reach one side by index later.
 */
#include "Content/Level/LevelDescription.h"

#include <cstdio>

namespace level {

int LevelDescription::AddBox(const Vec3& min, const Vec3& max, const std::string& texture,
                             const TextureProjection& projection, BrushKind kind) {
    Brush brush;
    brush.kind = kind;
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 n;
        // Each axis gives a -axis side with dist -min (Dot(n, p) <= -min.x means p.x >= min.x),
        // then a +axis side with dist max; e.g. x from 0 to 512 gives -x <= 0 and x <= 512.
        n[axis] = -1;
        brush.sides.push_back({n, -min[axis], texture, projection});
        n[axis] = 1;
        brush.sides.push_back({n, max[axis], texture, projection});
    }
    brushes.push_back(std::move(brush));
    return static_cast<int>(brushes.size()) - 1;
}

void LevelDescription::SetBoxSide(int brush, BoxSide side, const std::string& texture,
                                  const TextureProjection& projection) {
    // at() throws std::out_of_range for a brush index past the list or a side past the brush's
    // sides, such as on a general brush with fewer than six sides.
    BrushSide& s = brushes.at(static_cast<size_t>(brush)).sides.at(static_cast<size_t>(side));
    s.texture = texture;
    s.projection = projection;
}

void LevelDescription::AddLight(const Vec3& position, const Vec3& colour, double intensity,
                                double radius) {
    lights.push_back({position, colour, intensity, radius});
}

Entity& LevelDescription::AddEntity(const std::string& classname, const Vec3& origin) {
    Entity e;
    e.Set("classname", classname);
    e.Set("origin", FormatVector(origin));
    entities.push_back(std::move(e));
    // The reference points into the vector, so a later push_back that reallocates invalidates it;
    // add keys before adding another entity.
    return entities.back();
}

void LevelDescription::SetTextureSize(const std::string& name, int width, int height) {
    for (auto& t : textureSizes)
        if (t.name == name) {
            t.width = width;
            t.height = height;
            return;
        }
    textureSizes.push_back({name, width, height});
}

std::pair<int, int> LevelDescription::TextureSizeOf(const std::string& name) const {
    for (const auto& t : textureSizes)
        if (t.name == name) return {t.width, t.height};
    // Undeclared textures count as 256 x 256, the same as TextureSize's defaults.
    return {256, 256};
}

void LevelDescription::SetFullBright(const std::string& name) {
    if (!IsFullBright(name)) fullBright.push_back(name);
}

bool LevelDescription::IsFullBright(const std::string& name) const {
    for (const auto& n : fullBright)
        if (n == name) return true;
    return false;
}

std::string FormatVector(const Vec3& v) {
    char buffer[96];
    // %g keeps at most six significant digits: (0, 0, 64) gives "0 0 64".
    std::snprintf(buffer, sizeof buffer, "%g %g %g", v.x, v.y, v.z);
    return buffer;
}

}  // namespace level
