/*
 * Builds museum furniture as indexed triangle meshes in level space, with z up. Every shape goes
 * through AddVertex, which appends a position with texture coordinates and returns its index, and
 * AddQuad, which appends two triangles. LatheMesh spins a (radius, height) profile around a
 * vertical axis and underlies LampMesh and PostsMesh. AppendBox underlies BenchMesh, FrameMesh
 * sweeps the fixed kMoulding profile along the four sides of an opening, and RopeMesh builds
 * sagging tubes. PostsMesh merges separate lathe meshes by shifting their indices by the vertex
 * count already present.
 */
#include "Content/Museum/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace museum {
namespace {

using level::Cross;
using level::Dot;
using level::Normalized;

int AddVertex(DetailMesh& mesh, const Vec3& p, double u, double v) {
    mesh.vertices.push_back({p, u, v});
    // Returns the index of the vertex just appended. FrameMesh, LatheMesh and RopeMesh compute
    // later indices arithmetically, so they rely on runs of consecutive indices.
    return static_cast<int>(mesh.vertices.size()) - 1;
}

// A quad a-b-c-d, counter-clockwise seen from its front.
void AddQuad(DetailMesh& mesh, int a, int b, int c, int d) {
    // Splits the quad along the a–c diagonal into triangles (a, b, c) and (a, c, d), both keeping
    // the quad's winding.
    for (int i : {a, b, c, a, c, d}) mesh.indices.push_back(i);
}

// Profile of the frame's moulding across its width: (fraction of the border from the
// opening outwards, fraction of the depth). A rounded lip at the opening, a flat, a bead.
constexpr std::pair<double, double> kMoulding[] = {
    {0.00, 0.00}, {0.00, 0.55}, {0.06, 0.85}, {0.16, 1.00}, {0.30, 0.92},
    {0.45, 0.70}, {0.62, 0.70}, {0.72, 0.86}, {0.84, 0.86}, {0.94, 0.60},
    {1.00, 0.30}, {1.00, 0.00}};

}  // namespace

// Each of the six faces gets its own four vertices, giving 24 vertices and 36 indices per box, so
// faces share no texture coordinates. For axis z, ua is x and va is y, and corners 0 to 3 are
// (mn.x, mn.y), (mx.x, mn.y), (mx.x, mx.y) and (mn.x, mx.y).
void AppendBox(DetailMesh& mesh, const Vec3& mn, const Vec3& mx, double unitsPerTexture) {
    const double k = 1.0 / unitsPerTexture;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            Vec3 corner[4];
            for (int i = 0; i < 4; ++i) {
                Vec3 p;
                p[axis] = sign > 0 ? mx[axis] : mn[axis];
                p[ua] = (i == 1 || i == 2) ? mx[ua] : mn[ua];
                p[va] = (i >= 2) ? mx[va] : mn[va];
                corner[i] = p;
            }
            int idx[4];
            // Texture coordinates are world coordinates divided by unitsPerTexture. With 32, a
            // 64-unit edge spans two repeats, and boxes placed side by side line up.
            for (int i = 0; i < 4; ++i) idx[i] = AddVertex(mesh, corner[i], corner[i][ua] * k, corner[i][va] * k);
            // (ua, va) is right-handed about +axis: the order 0,1,2,3 faces +axis.
            if (sign > 0) AddQuad(mesh, idx[0], idx[1], idx[2], idx[3]);
            else AddQuad(mesh, idx[0], idx[3], idx[2], idx[1]);
        }
}

DetailMesh FrameMesh(const std::string& texture, const Vec3& centre, const Vec3& normal,
                     double width, double height, double border, double depth) {
    DetailMesh mesh;
    mesh.texture = texture;
    const Vec3 up{0, 0, 1};
    // normal must be horizontal, because a vertical normal makes this cross product zero. For
    // normal (0, -1, 0), right comes out as +x.
    const Vec3 right = Normalized(Cross(up, normal));  // to the right of a viewer facing the wall
    // The four corners of the opening, counter-clockwise seen from the front, and the
    // outward direction of each side between corner i and i + 1.
    const double hw = width / 2, hh = height / 2;
    const Vec3 corners[4] = {centre - right * hw - up * hh, centre + right * hw - up * hh,
                             centre + right * hw + up * hh, centre - right * hw + up * hh};
    // Side 0 runs along the bottom from corner 0 to corner 1, so it grows downwards. Sides 1, 2
    // and 3 are the right, top and left sides.
    const Vec3 outward[4] = {-up, right, up, -right};
    constexpr int n = static_cast<int>(std::size(kMoulding));
    for (int side = 0; side < 4; ++side) {
        const Vec3& a = corners[side];
        const Vec3& b = corners[(side + 1) % 4];
        const Vec3 along = Normalized(b - a);
        const Vec3 out = outward[side];
        // outA and outB are not normalized, so a profile point moves across * border both outwards
        // and along the side, which gives a 45-degree mitre. For corner 1, side 0's out + along
        // and side 1's out - along are both right - up, so neighbouring strips meet without a gap.
        const Vec3 outA = out - along, outB = out + along;  // mitred corners
        int first = static_cast<int>(mesh.vertices.size());
        for (int k = 0; k < n; ++k) {
            const auto [across, lift] = kMoulding[k];
            const Vec3 pa = a + outA * (across * border) + normal * (lift * depth);
            const Vec3 pb = b + outB * (across * border) + normal * (lift * depth);
            // v runs from 0 to 1 across the profile. u is 0 at the a end and the edge length over
            // 64 at the b end, so the texture repeats once per 64 units of strip.
            const double v = static_cast<double>(k) / (n - 1);
            AddVertex(mesh, pa, 0.0, v);
            AddVertex(mesh, pb, Length(pb - pa) / 64.0, v);
        }
        // Strip between profile points k and k + 1. Its outside is the profile's tangent
        // turned a quarter towards the opening: the lip faces the picture, the top faces
        // the room, the outer edge faces the wall around.
        for (int k = 0; k + 1 < n; ++k) {
            // Vertices were stored as a, b for each profile point, so the pair for point k sits at
            // first + 2k and first + 2k + 1.
            const int a0 = first + 2 * k, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
            const double dAcross = (kMoulding[k + 1].first - kMoulding[k].first) * border;
            const double dLift = (kMoulding[k + 1].second - kMoulding[k].second) * depth;
            // Example: the first strip rises from lift 0 to 0.55 with no change across, so outside
            // is -out, facing the opening. The last strip drops 0.3 with no change across, so it
            // faces out. The winding is chosen by testing the triangle normal against this
            // direction.
            const Vec3 outside = out * (-dLift) + normal * dAcross;
            const Vec3& p0 = mesh.vertices[static_cast<size_t>(a0)].position;
            const Vec3& p1 = mesh.vertices[static_cast<size_t>(b0)].position;
            const Vec3& p2 = mesh.vertices[static_cast<size_t>(b1)].position;
            if (Dot(Cross(p1 - p0, p2 - p0), outside) >= 0) AddQuad(mesh, a0, b0, b1, a1);
            else AddQuad(mesh, a0, a1, b1, b0);
        }
    }
    return mesh;
}

DetailMesh LatheMesh(const std::string& texture, const Vec3& base,
                     const std::vector<std::pair<double, double>>& profile, int segments) {
    DetailMesh mesh;
    mesh.texture = texture;
    // Each ring has segments + 1 vertices, because the seam column is duplicated so that u can run
    // from 0 to 2 and put the texture twice around. segments must be positive.
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const double a = 2.0 * std::numbers::pi * s / segments;
            const auto [radius, h] = profile[static_cast<size_t>(r)];
            // std::max(1, rings - 1) keeps a one-point profile from dividing by zero; v runs from
            // 0 to 1, bottom to top.
            AddVertex(mesh, base + Vec3(radius * std::cos(a), radius * std::sin(a), h),
                      static_cast<double>(s) / segments * 2.0, static_cast<double>(r) / std::max(1, rings - 1));
        }
    const int row = segments + 1;
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // A profile point at radius 0 collapses its ring onto the axis, so the quads next to
            // it close the solid at that end.
            const int a = r * row + s;
            // Counter-clockwise seen from outside: around the axis, then up.
            AddQuad(mesh, a, a + 1, a + 1 + row, a + row);
        }
    return mesh;
}

DetailMesh LampMesh(const std::string& texture, const Vec3& top, double drop) {
    // Rod, collar, then a bell-shaped shade opening downwards (listed bottom to top).
    const std::vector<std::pair<double, double>> profile = {
        {0.0, 0.0},  {26.0, 0.0},  {27.0, 2.0},  {24.0, 8.0},  {18.0, 14.0}, {12.0, 20.0},
        {8.0, 25.0}, {6.0, 29.0},  {5.0, 32.0},  {2.0, 34.0},  {1.5, 36.0},  {1.5, drop - 6},
        {4.0, drop - 4}, {6.0, drop - 1}, {6.0, drop}, {0.0, drop}};
    // Profile heights run from 0 to drop, so basing the lathe at top - drop puts the end of the
    // rod on the ceiling point. The rod heights stay in ascending order only when drop - 6 is at
    // least 36, that is, when drop is 42 or more.
    return LatheMesh(texture, top - Vec3(0, 0, drop), profile, 20);
}

DetailMesh BenchMesh(const std::string& texture, const Vec3& centre, bool alongX, double length) {
    DetailMesh mesh;
    mesh.texture = texture;
    // With alongX false, the a (length) and b (width) coordinates are swapped onto y and x, so the
    // same sizes build a bench along y.
    auto box = [&](double a0, double a1, double b0, double b1, double z0, double z1) {
        if (alongX)
            AppendBox(mesh, centre + Vec3(a0, b0, z0), centre + Vec3(a1, b1, z1), 32.0);
        else
            AppendBox(mesh, centre + Vec3(b0, a0, z0), centre + Vec3(b1, a1, z1), 32.0);
    };
    // The slats are 6 wide at a pitch of 8.4 and cover -20 to 19.6 across. The seat sits at z
    // 36–40, the rails at 30–36 and the legs at 0–30.
    const double half = length / 2;
    // Five slats of the seat.
    for (int s = 0; s < 5; ++s) box(-half, half, -20 + 8.4 * s, -14 + 8.4 * s, 36, 40);
    // Two cross rails and four legs.
    for (double a : {-half + 12, half - 20}) {
        // Each rail spans 42 across and overhangs the legs by 1 on each side. With length 128, the
        // pairs sit at -52..-44 and 44..52, symmetric about the centre.
        box(a, a + 8, -21, 21, 30, 36);
        box(a, a + 8, -20, -14, 0, 30);
        box(a, a + 8, 14, 20, 0, 30);
    }
    return mesh;
}

DetailMesh PostsMesh(const std::string& texture, const std::vector<Vec3>& feet, double height) {
    DetailMesh all;
    all.texture = texture;
    // Heights must increase along the profile, so height must exceed 20. The last point rises 1
    // above height to form a shallow peak on the cap.
    const std::vector<std::pair<double, double>> profile = {
        {0.0, 0.0},  {9.0, 0.0},  {9.0, 3.0},  {5.0, 6.0},  {2.5, 10.0}, {2.5, height - 10},
        {4.0, height - 8}, {5.5, height - 5}, {5.5, height - 2}, {3.5, height}, {0.0, height + 1}};
    for (const Vec3& foot : feet) {
        const DetailMesh post = LatheMesh(texture, foot, profile, 12);
        // Each post's indices are shifted by the number of vertices already merged, so they still
        // point at that post's own vertices.
        const int base = static_cast<int>(all.vertices.size());
        all.vertices.insert(all.vertices.end(), post.vertices.begin(), post.vertices.end());
        for (int i : post.indices) all.indices.push_back(base + i);
    }
    return all;
}

DetailMesh RopeMesh(const std::string& texture, const std::vector<Vec3>& anchors, double sag,
                    double radius) {
    DetailMesh mesh;
    mesh.texture = texture;
    constexpr int kSteps = 10, kAround = 6;
    // Each consecutive pair of anchors becomes its own tube of 11 rings of 7 vertices, and the
    // tubes share no vertices. Fewer than two anchors give an empty mesh.
    for (size_t k = 0; k + 1 < anchors.size(); ++k) {
        const Vec3 a = anchors[k], b = anchors[k + 1];
        const Vec3 along = Normalized(b - a);
        // The cross-section frame is fixed for each pair from the straight chord between the
        // anchors, so the anchors must differ and must not lie directly above each other. up =
        // side × along is then already unit length.
        const Vec3 side = Normalized(Cross(along, Vec3(0, 0, 1)));
        const Vec3 up = Cross(side, along);
        const int first = static_cast<int>(mesh.vertices.size());
        for (int s = 0; s <= kSteps; ++s) {
            const double t = static_cast<double>(s) / kSteps;
            // 4t(1 - t) peaks at 1 when t = 0.5, so the middle of the rope dips exactly sag below
            // the chord. With sag 10, t = 0.25 dips 7.5.
            const Vec3 c = a + (b - a) * t - Vec3(0, 0, sag * 4 * t * (1 - t));
            for (int r = 0; r <= kAround; ++r) {
                const double ang = 2.0 * std::numbers::pi * r / kAround;
                // u = 4t repeats the texture four times per span, whatever the span's length.
                AddVertex(mesh, c + side * (radius * std::cos(ang)) + up * (radius * std::sin(ang)),
                          t * 4.0, static_cast<double>(r) / kAround);
            }
        }
        const int row = kAround + 1;
        for (int s = 0; s < kSteps; ++s)
            for (int r = 0; r < kAround; ++r) {
                const int i = first + s * row + r;
                AddQuad(mesh, i, i + row, i + row + 1, i + 1);
            }
    }
    return mesh;
}

void MeshBounds(const DetailMesh& mesh, Vec3& mn, Vec3& mx) {
    // Starting at ±1e300 lets the first vertex set both corners. An empty mesh leaves mn above mx.
    mn = {1e300, 1e300, 1e300};
    mx = {-1e300, -1e300, -1e300};
    for (const auto& v : mesh.vertices) {
        mn = level::Min(mn, v.position);
        mx = level::Max(mx, v.position);
    }
}

}  // namespace museum
