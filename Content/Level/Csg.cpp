/*
 * Builds a convex polygon for every brush side, registers the side's plane and texture, and then
 * removes the parts of sides that lie inside other brushes. BuildBrushGeometry must run first,
 * because the other functions read state.brushes and its side windings. MakeDrawFaces clips
 * against every non-hint brush to get the faces to draw, and adds one face per mesh holding its
 * triangles. MakeBoundaryPolygons clips against structural brushes only, giving the polygons that
 * the tree is built on.
 */
#include "Content/Level/Csg.h"

#include <cmath>

#include "Content/Level/BspFormat.h"

namespace level {
namespace {

// Brush bounds beyond this, in either direction, are rejected.
constexpr double kWorldLimit = 65536.0;

// The kOnEpsilon slack lets brushes that only touch count as overlapping, so faces they share
// still reach the On case below.
bool BoundsOverlap(const BrushGeometry& a, const BrushGeometry& b) {
    for (int i = 0; i < 3; ++i)
        if (a.mins[i] > b.maxs[i] + kOnEpsilon || b.mins[i] > a.maxs[i] + kOnEpsilon)
            return false;
    return true;
}

// Splits `piece` by the planes of `other`: the parts outside go to `outside`; returns true when
// a part is left inside `other` (and so hidden).
void ClipAgainstBrush(const CompileState& state, const Winding& piece, const Vec3& pieceNormal,
                      int self, int otherIndex, std::vector<Winding>& outside) {
    const BrushGeometry& other = state.brushes[static_cast<size_t>(otherIndex)];
    // Each plane of `other` either sends all of `rest` outside, skips it, or splits off its front
    // part. A convex brush is the region behind all its planes, so whatever is still left after
    // the last plane is inside and gets dropped.
    Winding rest = piece;
    for (size_t s = 0; s < other.sidePlanes.size(); ++s) {
        // A side without a winding bounds nothing; a repeated plane is one such case.
        if (other.sideWindings[s].empty()) continue;
        const Plane& plane = state.planes[other.sidePlanes[s]];
        const Side side = ClassifyWinding(rest, plane);
        if (side == Side::Front) {
            outside.push_back(rest);
            return;
        }
        if (side == Side::On) {
            // A surface shared with another brush: hidden when the two face each other; when
            // they face the same way only one of the two brushes keeps it.
            if (Dot(plane.normal, pieceNormal) > 0 && self < otherIndex) {
                outside.push_back(rest);
                return;
            }
            continue;
        }
        if (side == Side::Cross) {
            Winding front, back;
            SplitWinding(rest, plane, front, back);
            if (!front.empty()) outside.push_back(std::move(front));
            rest = std::move(back);
            // Nothing is left behind this plane, so there is nothing inside to drop.
            if (rest.empty()) return;
        }
    }
    // What remains lies inside `other`.
}

}  // namespace

// This is a linear search by name. The contents given with the first use of a name are the ones
// kept, and later calls cannot change them.
int TextureIndex(CompileState& state, const std::string& name, std::int32_t contents) {
    for (size_t i = 0; i < state.textureNames.size(); ++i)
        if (state.textureNames[i] == name) return static_cast<int>(i);
    state.textureNames.push_back(name);
    state.textureContents.push_back(contents);
    return static_cast<int>(state.textureNames.size()) - 1;
}

bool BuildBrushGeometry(CompileState& state, std::string& error) {
    const LevelDescription& d = *state.description;
    state.brushes.clear();
    state.worldMins = Vec3(1e30, 1e30, 1e30);
    state.worldMaxs = Vec3(-1e30, -1e30, -1e30);
    for (size_t b = 0; b < d.brushes.size(); ++b) {
        const Brush& brush = d.brushes[b];
        BrushGeometry g;
        g.hint = brush.kind == BrushKind::Hint;
        g.detail = brush.kind == BrushKind::Detail || g.hint;
        // Hint brushes get no contents, structural brushes are solid, and detail brushes are solid
        // with the detail flag.
        const std::int32_t contents = g.hint ? 0 : kContentsSolid | (g.detail ? kContentsDetail : 0);
        std::vector<Plane> planes;
        for (const BrushSide& side : brush.sides) {
            const double len = Length(side.normal);
            // A normal that is zero or near zero is rejected here.
            if (!(len > 1e-6) || !std::isfinite(side.dist)) {
                error = "brush " + std::to_string(b) + " has a side without a valid plane";
                return false;
            }
            // The plane is normalised before it is looked up: normal (0,0,2) with dist 64 becomes
            // (0,0,1) with 32. `planes` takes the copy stored in the set, so every brush clips
            // with the same values for a shared plane.
            const Plane plane = SnapPlane({side.normal * (1.0 / len), side.dist / len});
            g.sidePlanes.push_back(state.planes.Find(plane));
            g.sideTextures.push_back(TextureIndex(state, side.texture, contents));
            planes.push_back(state.planes[g.sidePlanes.back()]);
        }
        g.mins = Vec3(1e30, 1e30, 1e30);
        g.maxs = Vec3(-1e30, -1e30, -1e30);
        int sidesWithArea = 0;
        for (size_t s = 0; s < planes.size(); ++s) {
            // Each side starts from the base winding of its plane and is clipped by the plane of
            // every other side.
            Winding w = BaseWinding(planes[s]);
            for (size_t o = 0; o < planes.size() && !w.empty(); ++o) {
                if (o == s) continue;
                // Two sides on the same plane: the first one bounds the brush.
                if (g.sidePlanes[o] == g.sidePlanes[s]) {
                    if (o < s) w.clear();
                    continue;
                }
                w = ClipWinding(w, planes[o], false, 0.0);
            }
            // Tiny windings are emptied, and they do not count toward the volume test.
            if (WindingIsTiny(w)) w.clear();
            if (!w.empty()) ++sidesWithArea;
            for (const Vec3& p : w) {
                g.mins = Min(g.mins, p);
                g.maxs = Max(g.maxs, p);
            }
            g.sideWindings.push_back(std::move(w));
        }
        // A closed convex solid has at least 4 faces with area, as a tetrahedron does.
        if (sidesWithArea < 4) {
            error = "brush " + std::to_string(b) + " encloses no volume";
            return false;
        }
        // The bounds test uses the windings of all sides, so it runs after the loop.
        for (int a = 0; a < 3; ++a)
            if (g.mins[a] < -kWorldLimit || g.maxs[a] > kWorldLimit) {
                error = "brush " + std::to_string(b) + " reaches beyond the world's limits";
                return false;
            }
        state.worldMins = Min(state.worldMins, g.mins);
        state.worldMaxs = Max(state.worldMaxs, g.maxs);
        state.brushes.push_back(std::move(g));
    }
    return true;
}

// The side is clipped by each overlapping brush in turn. Its own brush and hint brushes are
// skipped, and so are detail brushes when structuralOnly is set. Tiny fragments are dropped after
// each brush, and the loop stops early once nothing is left.
std::vector<Winding> VisibleFragments(const CompileState& state, int brush, int side,
                                      bool structuralOnly) {
    const BrushGeometry& self = state.brushes[static_cast<size_t>(brush)];
    const Winding& base = self.sideWindings[static_cast<size_t>(side)];
    if (base.empty()) return {};
    const Vec3 normal = state.planes[self.sidePlanes[static_cast<size_t>(side)]].normal;
    std::vector<Winding> pieces{base};
    for (size_t o = 0; o < state.brushes.size() && !pieces.empty(); ++o) {
        if (static_cast<int>(o) == brush) continue;
        const BrushGeometry& other = state.brushes[o];
        if (other.hint || (structuralOnly && other.detail)) continue;
        if (!BoundsOverlap(self, other)) continue;
        std::vector<Winding> next;
        for (const Winding& piece : pieces)
            ClipAgainstBrush(state, piece, normal, brush, static_cast<int>(o), next);
        pieces.clear();
        for (Winding& w : next)
            if (!WindingIsTiny(w)) pieces.push_back(std::move(w));
    }
    return pieces;
}

void MakeDrawFaces(CompileState& state) {
    const LevelDescription& d = *state.description;
    state.faces.clear();
    for (size_t b = 0; b < state.brushes.size(); ++b) {
        const BrushGeometry& g = state.brushes[b];
        if (g.hint) continue;
        for (size_t s = 0; s < g.sidePlanes.size(); ++s) {
            // Sides with the no-draw texture are left out of drawing only; MakeBoundaryPolygons
            // still uses them.
            if (d.brushes[b].sides[s].texture == kNoDrawTexture) continue;
            for (Winding& w :
                 VisibleFragments(state, static_cast<int>(b), static_cast<int>(s), false)) {
                DrawFace face;
                face.brush = static_cast<int>(b);
                face.side = static_cast<int>(s);
                face.plane = g.sidePlanes[s];
                face.texture = g.sideTextures[s];
                face.winding = std::move(w);
                state.faces.push_back(std::move(face));
            }
        }
    }
    // Each mesh becomes one face with all its triangles and with texture contents 0. Its brush,
    // plane and winding stay unset.
    for (size_t m = 0; m < d.meshes.size(); ++m) {
        const DetailMesh& mesh = d.meshes[m];
        DrawFace face;
        face.mesh = static_cast<int>(m);
        face.texture = TextureIndex(state, mesh.texture, 0);
        // Validation already makes the index count a multiple of 3.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            Winding tri;
            for (size_t k = 0; k < 3; ++k)
                tri.push_back(mesh.vertices[static_cast<size_t>(mesh.indices[i + k])].position);
            face.triangles.push_back(std::move(tri));
        }
        state.faces.push_back(std::move(face));
    }
}

std::vector<BoundaryPolygon> MakeBoundaryPolygons(const CompileState& state) {
    std::vector<BoundaryPolygon> out;
    for (size_t b = 0; b < state.brushes.size(); ++b) {
        const BrushGeometry& g = state.brushes[b];
        // Structural and hint brushes contribute polygons. With structuralOnly set, detail brushes
        // do not hide structural surfaces.
        if (g.detail && !g.hint) continue;
        for (size_t s = 0; s < g.sidePlanes.size(); ++s)
            for (Winding& w :
                 VisibleFragments(state, static_cast<int>(b), static_cast<int>(s), true))
                out.push_back({g.sidePlanes[s], std::move(w)});
    }
    return out;
}

}  // namespace level
