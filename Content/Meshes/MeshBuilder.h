#pragma once
// A small triangle-mesh builder for the exhibit meshes: vertices with their own normal and
// texture coordinate, triangles with a material each, turned into an xfile::Mesh for the
// X-file writer.
//
// Winding: a triangle (a, b, c) faces the side that cross(b - a, c - a) points to. Seen from
// that side its corners run clockwise, which is the face the device keeps with its default
// culling.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/d3dx/XFileData.h"

namespace meshes {

using xfile::Vector2;
using xfile::Vector3;

Vector3 Add(const Vector3& a, const Vector3& b);
Vector3 Sub(const Vector3& a, const Vector3& b);
Vector3 Mul(const Vector3& a, float k);
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
float Length(const Vector3& a);
Vector3 Normalize(const Vector3& a);  // zero stays zero

// A material of the given colour (straight alpha) and no texture unless one is named.
xfile::Material MakeMaterial(const std::string& name, float r, float g, float b, float a = 1.0f,
                             const char* texture = nullptr);

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) : m_name(std::move(name)) {}

    std::uint32_t AddMaterial(const xfile::Material& material);
    std::uint32_t AddVertex(const Vector3& position, const Vector3& normal, Vector2 uv = {});
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t material);
    // Two triangles for the quad a-b-c-d, corners in the winding order of its front.
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                 std::uint32_t material);

    std::size_t VertexCount() const { return m_positions.size(); }
    std::size_t TriangleCount() const { return m_triangles.size(); }
    const Vector3& Position(std::uint32_t v) const { return m_positions[v]; }
    void SetNormal(std::uint32_t v, const Vector3& n) { m_normals[v] = n; }
    void SetMaterial(std::size_t triangle, std::uint32_t material) {
        m_triangles[triangle].material = material;
    }

    // Turns every triangle from `first` on so that it faces away from `centre` (for convex
    // solids built around a centre).
    void FaceAwayFrom(const Vector3& centre, std::size_t first);

    // Gives the triangles from `first` on materials `a` and `b` so that no two triangles that
    // share an edge have the same one (the solid's face graph must allow it).
    bool ColourAlternately(std::size_t first, std::uint32_t a, std::uint32_t b);

    // The mesh with normals and a material list; texture coordinates when asked for.
    xfile::Mesh Build(bool withTextureCoords) const;

private:
    struct Triangle {
        std::uint32_t v[3];
        std::uint32_t material;
    };

    std::string m_name;
    std::vector<Vector3> m_positions;
    std::vector<Vector3> m_normals;
    std::vector<Vector2> m_uvs;
    std::vector<Triangle> m_triangles;
    std::vector<xfile::Material> m_materials;
};

// Material of the cell in band `ring` (0 at the top pole) and segment `segment`.
using CellMaterial = std::function<std::uint32_t(int ring, int segment)>;

// A closed ellipsoid around `centre` with the given radii, `rings` bands from pole to pole
// (poles on the y axis, one vertex each) and `segments` around, outward facing with smooth
// normals and texture coordinates (u around, v from pole to pole).
void AddEllipsoid(MeshBuilder& mesh, const Vector3& centre, const Vector3& radii, int rings,
                  int segments, const CellMaterial& material);

}  // namespace meshes
