#include "Content/Meshes/Teapot.h"

#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <vector>

#include "Content/Meshes/MeshBuilder.h"
#include "Content/Meshes/TeapotPatches.h"

namespace meshes {
namespace {

// The published data stands on z; the exhibit stands on y. (x, y, z) -> (x, z, -y) is a turn,
// not a mirror, so windings keep their meaning.
constexpr float kScale = 0.85f;
const Vector3 kCentre{0.26f, 1.575f, 0.0f};  // middle of the turned bounds

Vector3 ControlPoint(int patch, int row, int column) {
    const auto& p =
        kTeapotPoints[static_cast<std::size_t>(kTeapotPatches[static_cast<std::size_t>(patch)]
                                                             [static_cast<std::size_t>(row * 4 + column)])];
    return {p[0], p[2], -p[1]};
}

std::array<float, 4> Bernstein(float t) {
    const float s = 1 - t;
    return {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
}

Vector3 PatchPoint(int patch, float u, float v) {
    const auto bu = Bernstein(u), bv = Bernstein(v);
    Vector3 sum{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            sum = Add(sum, Mul(ControlPoint(patch, row, column),
                               bu[static_cast<std::size_t>(row)] * bv[static_cast<std::size_t>(column)]));
        }
    }
    return sum;
}

struct Soup {
    std::vector<Vector3> points;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

// Patches meet along shared control points, so their edge samples coincide; one vertex per
// position joins them (and closes the lid's and the bottom's poles).
Soup Tessellate(int steps) {
    Soup soup;
    std::map<std::tuple<long, long, long>, std::uint32_t> index;
    auto weld = [&](const Vector3& p) {
        const auto key = std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                                         std::lround(p.z * 1e4f));
        auto [it, added] = index.emplace(key, static_cast<std::uint32_t>(soup.points.size()));
        if (added) soup.points.push_back(p);
        return it->second;
    };
    const auto n = static_cast<std::size_t>(steps + 1);
    for (int patch = 0; patch < kTeapotPatchCount; ++patch) {
        std::vector<std::uint32_t> grid(n * n);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                grid[i * n + j] = weld(PatchPoint(patch, static_cast<float>(i) / static_cast<float>(steps),
                                                  static_cast<float>(j) / static_cast<float>(steps)));
            }
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            for (std::size_t j = 0; j + 1 < n; ++j) {
                const std::uint32_t a = grid[i * n + j], b = grid[i * n + j + 1];
                const std::uint32_t c = grid[(i + 1) * n + j + 1], d = grid[(i + 1) * n + j];
                for (const std::array<std::uint32_t, 3>& t : {std::array{a, b, c}, std::array{a, c, d}}) {
                    if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) soup.triangles.push_back(t);
                }
            }
        }
    }
    return soup;
}

Vector3 TriangleNormal(const Soup& soup, const std::array<std::uint32_t, 3>& t) {
    const Vector3& a = soup.points[t[0]];
    return Cross(Sub(soup.points[t[1]], a), Sub(soup.points[t[2]], a));
}

// The body, the lid, the handle and the spout are separate pieces. Each piece is turned so
// that its faces point out: over an outward surface, the sum of (point - middle) . normal
// is about three times the enclosed volume, which is positive.
void FaceOutwards(Soup& soup) {
    std::vector<std::uint32_t> parent(soup.points.size());
    std::iota(parent.begin(), parent.end(), 0u);
    auto root = [&](std::uint32_t v) {
        while (parent[v] != v) v = parent[v] = parent[parent[v]];
        return v;
    };
    for (const auto& t : soup.triangles) {
        parent[root(t[1])] = root(t[0]);
        parent[root(t[2])] = root(t[0]);
    }
    std::map<std::uint32_t, Vector3> middle;
    std::map<std::uint32_t, float> count;
    for (std::uint32_t v = 0; v < soup.points.size(); ++v) {
        middle[root(v)] = Add(middle[root(v)], soup.points[v]);
        count[root(v)] += 1;
    }
    std::map<std::uint32_t, float> flux;
    for (const auto& t : soup.triangles) {
        const std::uint32_t piece = root(t[0]);
        const Vector3 centre = Mul(middle[piece], 1.0f / count[piece]);
        const Vector3 at = Mul(Add(Add(soup.points[t[0]], soup.points[t[1]]), soup.points[t[2]]), 1.0f / 3);
        flux[piece] += Dot(Sub(at, centre), TriangleNormal(soup, t));
    }
    for (auto& t : soup.triangles) {
        if (flux[root(t[0])] < 0) std::swap(t[1], t[2]);
    }
}

}  // namespace

xfile::File MakeTeapot(int steps) {
    Soup soup = Tessellate(steps);
    FaceOutwards(soup);

    // Smooth normals: each vertex takes the area-weighted sum of its faces' normals.
    std::vector<Vector3> normals(soup.points.size());
    for (const auto& t : soup.triangles) {
        const Vector3 n = TriangleNormal(soup, t);
        for (std::uint32_t v : t) normals[v] = Add(normals[v], n);
    }

    MeshBuilder mesh("Teapot");
    // Lit by the white ambient level (which takes the diffuse colour, as the model loader sets
    // ambient to diffuse) and up to as much again by the light: ivory where the light falls,
    // a warm grey where it does not.
    const std::uint32_t ivory = mesh.AddMaterial(MakeMaterial("Ivory", 0.42f, 0.38f, 0.31f));
    for (std::size_t v = 0; v < soup.points.size(); ++v) {
        mesh.AddVertex(Mul(Sub(soup.points[v], kCentre), kScale), Normalize(normals[v]));
    }
    for (const auto& t : soup.triangles) mesh.AddTriangle(t[0], t[1], t[2], ivory);

    xfile::File file;
    file.meshes.push_back(mesh.Build(false));
    return file;
}

}  // namespace meshes
