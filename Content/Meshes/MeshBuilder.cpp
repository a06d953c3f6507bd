/*
 * Collects vertices, triangles and materials and turns them into an xfile::Mesh. AddVertex and
 * AddMaterial return the new element's index, which AddTriangle and AddQuad store, and
 * AddEllipsoid builds a whole closed solid this way. FaceAwayFrom and ColourAlternately rework the
 * triangles added since a given index, fixing their winding or their materials, so they run after
 * those triangles exist and before Build copies everything out.
 */
#include "Content/Meshes/MeshBuilder.h"

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

namespace meshes {

Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Mul(const Vector3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vector3& a) { return std::sqrt(Dot(a, a)); }
Vector3 Normalize(const Vector3& a) {
    const float length = Length(a);
    // A zero-length vector is returned as it is rather than divided by zero.
    return length > 0 ? Mul(a, 1.0f / length) : a;
}

xfile::Material MakeMaterial(const std::string& name, float r, float g, float b, float a,
                             const char* texture) {
    xfile::Material material;
    material.name = name;
    material.faceColor = {r, g, b, a};
    // Every material gets the same specular power and grey highlight; only colour, alpha and
    // texture vary.
    material.power = 10.0f;
    material.specularColor = {0.2f, 0.2f, 0.2f};
    if (texture) material.textureFilename = texture;
    return material;
}

std::uint32_t MeshBuilder::AddMaterial(const xfile::Material& material) {
    m_materials.push_back(material);
    return static_cast<std::uint32_t>(m_materials.size() - 1);
}

std::uint32_t MeshBuilder::AddVertex(const Vector3& position, const Vector3& normal, Vector2 uv) {
    m_positions.push_back(position);
    m_normals.push_back(normal);
    m_uvs.push_back(uv);
    // Positions, normals and uvs grow together, so one index addresses a vertex in all three.
    return static_cast<std::uint32_t>(m_positions.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                              std::uint32_t material) {
    m_triangles.push_back({{a, b, c}, material});
}

void MeshBuilder::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                          std::uint32_t material) {
    // The quad is cut along its a-c diagonal; both halves keep the corner order, so they face the
    // same way as the quad.
    AddTriangle(a, b, c, material);
    AddTriangle(a, c, d, material);
}

void MeshBuilder::FaceAwayFrom(const Vector3& centre, std::size_t first) {
    for (std::size_t i = first; i < m_triangles.size(); ++i) {
        Triangle& t = m_triangles[i];
        const Vector3& a = m_positions[t.v[0]];
        const Vector3 n = Cross(Sub(m_positions[t.v[1]], a), Sub(m_positions[t.v[2]], a));
        const Vector3 middle =
            Mul(Add(Add(a, m_positions[t.v[1]]), m_positions[t.v[2]]), 1.0f / 3.0f);
        // Swapping the last two corners flips a triangle whose normal points back towards the
        // centre, judged at the triangle's own middle.
        if (Dot(n, Sub(middle, centre)) < 0) std::swap(t.v[1], t.v[2]);
    }
}

bool MeshBuilder::ColourAlternately(std::size_t first, std::uint32_t a, std::uint32_t b) {
    // Faces of a faceted solid do not share vertices, so edges are matched by position.
    using Point = std::tuple<float, float, float>;
    auto point = [&](std::uint32_t v) {
        const Vector3& p = m_positions[v];
        return Point{p.x, p.y, p.z};
    };
    // Edge keys hold the two endpoints in sorted order, so a shared edge walked in opposite
    // directions by its two triangles lands in one list; positions must match exactly.
    std::map<std::pair<Point, Point>, std::vector<std::size_t>> edges;
    for (std::size_t i = first; i < m_triangles.size(); ++i) {
        for (int e = 0; e < 3; ++e) {
            Point p = point(m_triangles[i].v[e]), q = point(m_triangles[i].v[(e + 1) % 3]);
            if (q < p) std::swap(p, q);
            edges[{p, q}].push_back(i);
        }
    }
    std::vector<int> colour(m_triangles.size(), -1);
    // A depth-first fill over the edge lists: each uncoloured triangle starts a new piece with
    // colour 0, and its neighbours take the other colour.
    for (std::size_t seed = first; seed < m_triangles.size(); ++seed) {
        if (colour[seed] >= 0) continue;
        colour[seed] = 0;
        std::vector<std::size_t> pending{seed};
        while (!pending.empty()) {
            const std::size_t i = pending.back();
            pending.pop_back();
            for (int e = 0; e < 3; ++e) {
                Point p = point(m_triangles[i].v[e]), q = point(m_triangles[i].v[(e + 1) % 3]);
                if (q < p) std::swap(p, q);
                for (std::size_t j : edges[{p, q}]) {
                    if (j == i) continue;
                    // Neighbours already sharing a colour mean an odd loop of faces; returning
                    // here leaves every material untouched, since materials are written only after
                    // the whole fill.
                    if (colour[j] == colour[i]) return false;
                    if (colour[j] < 0) {
                        colour[j] = 1 - colour[i];
                        pending.push_back(j);
                    }
                }
            }
        }
    }
    for (std::size_t i = first; i < m_triangles.size(); ++i) {
        m_triangles[i].material = colour[i] == 0 ? a : b;
    }
    return true;
}

xfile::Mesh MeshBuilder::Build(bool withTextureCoords) const {
    xfile::Mesh mesh;
    mesh.name = m_name;
    mesh.vertices = m_positions;
    mesh.hasNormals = true;
    mesh.normals = m_normals;
    if (withTextureCoords) mesh.textureCoords = m_uvs;
    mesh.hasMaterialList = true;
    mesh.materials = m_materials;
    for (const Triangle& t : m_triangles) {
        // Normals are per vertex, so each face's normal indices are the same three as its position
        // indices.
        const xfile::Polygon face{t.v[0], t.v[1], t.v[2]};
        mesh.faces.push_back(face);
        mesh.faceNormals.push_back(face);
        mesh.faceMaterialIndices.push_back(t.material);
    }
    return mesh;
}

void AddEllipsoid(MeshBuilder& mesh, const Vector3& centre, const Vector3& radii, int rings,
                  int segments, const CellMaterial& material) {
    const std::size_t firstTriangle = mesh.TriangleCount();
    const float pi = std::numbers::pi_v<float>;
    // The normal is the gradient p / radii squared, normalised: radii (2, 1, 1) at p = (2, 0, 0)
    // give (0.5, 0, 0), hence (1, 0, 0).
    auto vertex = [&](float theta, float phi, Vector2 uv) {
        // theta from the top pole, phi around the y axis.
        const Vector3 unit{std::sin(theta) * std::cos(phi), std::cos(theta),
                           std::sin(theta) * std::sin(phi)};
        const Vector3 p{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z};
        const Vector3 n = Normalize({p.x / (radii.x * radii.x), p.y / (radii.y * radii.y),
                                     p.z / (radii.z * radii.z)});
        return mesh.AddVertex(Add(centre, p), n, uv);
    };
    const std::uint32_t top = vertex(0, 0, {0.5f, 0});
    const std::uint32_t bottom = vertex(pi, 0, {0.5f, 1});
    // Rings of vertices between the poles; the seam column is repeated for the texture.
    std::vector<std::vector<std::uint32_t>> row(static_cast<std::size_t>(rings - 1));
    for (int r = 1; r < rings; ++r) {
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float v = static_cast<float>(r) / static_cast<float>(rings);
            // The seam's second column sits exactly on the first, so the solid stays closed.
            const float phi = s == segments ? 0.0f : u * 2 * pi;
            row[static_cast<std::size_t>(r - 1)].push_back(vertex(v * pi, phi, {u, v}));
        }
    }
    for (int s = 0; s < segments; ++s) {
        const auto s0 = static_cast<std::size_t>(s), s1 = s0 + 1;
        // Band 0 is a fan from the top pole, the middle bands are quads and the last band fans to
        // the bottom pole; 24 bands and 48 segments give 2 + 23 x 49 = 1129 vertices and 48 x (2 +
        // 2 x 22) = 2208 triangles.
        mesh.AddTriangle(top, row.front()[s0], row.front()[s1], material(0, s));
        for (int r = 1; r + 1 < rings; ++r) {
            const auto& upper = row[static_cast<std::size_t>(r - 1)];
            const auto& lower = row[static_cast<std::size_t>(r)];
            mesh.AddQuad(upper[s0], lower[s0], lower[s1], upper[s1], material(r, s));
        }
        mesh.AddTriangle(bottom, row.back()[s1], row.back()[s0], material(rings - 1, s));
    }
    // The corner orders above are then corrected where needed, so every new triangle faces away
    // from the centre.
    mesh.FaceAwayFrom(centre, firstTriangle);
}

}  // namespace meshes
