/*
 * Builds the duck from six ellipsoids added to one mesh, each in a single material, scaled
 * together and exported as one mesh without texture coordinates.
 */
#include "Content/Meshes/Duck.h"

#include "Content/Meshes/MeshBuilder.h"

namespace meshes {

xfile::File MakeDuck() {
    MeshBuilder mesh("Duck");
    const std::uint32_t yellow = mesh.AddMaterial(MakeMaterial("DuckYellow", 1.0f, 0.78f, 0.12f));
    const std::uint32_t orange = mesh.AddMaterial(MakeMaterial("DuckBeak", 0.94f, 0.47f, 0.19f));
    const std::uint32_t black = mesh.AddMaterial(MakeMaterial("DuckEye", 0.05f, 0.06f, 0.1f));
    // Wraps a fixed material in the per-cell callback AddEllipsoid expects, ignoring band and
    // segment.
    auto all = [](std::uint32_t material) {
        return [material](int, int) { return material; };
    };

    // Solids overlap where they join; each is closed on its own.
    constexpr float s = 1.4f;
    struct Part {
        Vector3 centre, radii;
        int rings, segments;
        std::uint32_t material;
    };
    const Part parts[] = {
        {{0.2f, -0.3f, 0}, {2.4f, 1.4f, 1.7f}, 16, 32, yellow},     // body
        {{2.1f, 0.35f, 0}, {0.8f, 0.75f, 0.9f}, 10, 20, yellow},    // tail, raised behind
        {{-1.3f, 1.7f, 0}, {1.15f, 1.1f, 1.1f}, 14, 28, yellow},    // head
        {{-2.55f, 1.45f, 0}, {0.85f, 0.28f, 0.6f}, 8, 20, orange},  // beak
        {{-2.2f, 2.1f, -0.58f}, {0.2f, 0.24f, 0.2f}, 6, 12, black},  // eyes
        {{-2.2f, 2.1f, 0.58f}, {0.2f, 0.24f, 0.2f}, 6, 12, black},
    };
    for (const Part& part : parts) {
        // Centres and radii are both multiplied by s, so the duck grows about the origin without
        // changing shape; the body's x radius becomes 2.4 x 1.4 = 3.36.
        AddEllipsoid(mesh, Mul(part.centre, s), Mul(part.radii, s), part.rings, part.segments,
                     all(part.material));
    }

    xfile::File file;
    file.meshes.push_back(mesh.Build(false));
    return file;
}

}  // namespace meshes
