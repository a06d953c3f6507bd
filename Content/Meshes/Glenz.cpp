/*
 * Builds the two glenz solids from flat triangles that each own their three vertices, then gives
 * them two materials that alternate across shared edges. Both solids are centred on the origin,
 * which AddFlatTriangle relies on to turn each face outward, and Finish throws when the
 * alternation is impossible.
 */
#include "Content/Meshes/Glenz.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "Content/Meshes/MeshBuilder.h"

namespace meshes {
namespace {

// A flat triangle facing away from the centre: three vertices of its own carrying the face
// normal.
void AddFlatTriangle(MeshBuilder& mesh, const Vector3& a, Vector3 b, Vector3 c) {
    Vector3 n = Cross(Sub(b, a), Sub(c, a));
    // a + b + c is three times the triangle's middle, so a negative dot means the normal points
    // back towards the origin; swapping b and c reverses the winding, and the normal is negated to
    // match.
    if (Dot(n, Add(Add(a, b), c)) < 0) {
        std::swap(b, c);
        n = Mul(n, -1);
    }
    n = Normalize(n);
    // Material 0 is a placeholder that Finish replaces.
    mesh.AddTriangle(mesh.AddVertex(a, n), mesh.AddVertex(b, n), mesh.AddVertex(c, n), 0);
}

xfile::File Finish(MeshBuilder& mesh, std::uint32_t first, std::uint32_t second) {
    if (!mesh.ColourAlternately(0, first, second)) {
        throw std::logic_error("glenz faces cannot alternate");
    }
    xfile::File file;
    file.meshes.push_back(mesh.Build(false));
    return file;
}

}  // namespace

xfile::File MakeGlenzOuter() {
    MeshBuilder mesh("GlenzOuter");
    // Clear sea-teal against a milky white: the outer shell of the classic look.
    const std::uint32_t teal = mesh.AddMaterial(MakeMaterial("GlenzTeal", 0.12f, 0.71f, 0.66f, 0.55f));
    const std::uint32_t white = mesh.AddMaterial(MakeMaterial("GlenzWhite", 0.96f, 0.95f, 0.9f, 0.3f));
    constexpr float half = 2.0f, apex = 3.0f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            // The face's four corners in order around it, and its pyramid's apex.
            std::array<Vector3, 4> corners;
            const std::array<std::array<float, 2>, 4> square = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
            for (std::size_t i = 0; i < 4; ++i) {
                float c[3];
                // The face's own axis is fixed at plus or minus half, and the other two axes run
                // over the square in cyclic order.
                c[axis] = side * half;
                c[(axis + 1) % 3] = square[i][0] * half;
                c[(axis + 2) % 3] = square[i][1] * half;
                corners[i] = {c[0], c[1], c[2]};
            }
            float a[3] = {0, 0, 0};
            // An apex at 3 against a face at 2 makes each pyramid 1 unit high; 6 faces of 4
            // triangles give 24.
            a[axis] = side * apex;
            const Vector3 top{a[0], a[1], a[2]};
            for (std::size_t i = 0; i < 4; ++i) AddFlatTriangle(mesh, corners[i], corners[(i + 1) % 4], top);
        }
    }
    return Finish(mesh, teal, white);
}

xfile::File MakeGlenzInner() {
    MeshBuilder mesh("GlenzInner");
    const std::uint32_t orange = mesh.AddMaterial(MakeMaterial("GlenzOrange", 0.94f, 0.47f, 0.19f, 0.7f));
    const std::uint32_t navy = mesh.AddMaterial(MakeMaterial("GlenzNavy", 0.08f, 0.12f, 0.3f, 0.6f));
    constexpr float r = 1.8f;
    for (float sx : {-r, r}) {
        for (float sy : {-r, r}) {
            // One triangle per octant, joining the three axis points on that octant's side; 2 x 2
            // x 2 gives 8 faces.
            for (float sz : {-r, r}) AddFlatTriangle(mesh, {sx, 0, 0}, {0, sy, 0}, {0, 0, sz});
        }
    }
    return Finish(mesh, orange, navy);
}

}  // namespace meshes
