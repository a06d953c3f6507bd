/*
 * Builds a binary space partition from structural boundary polygons, cuts its volume into portals,
 * sorts leaves into solid, outside or clustered, and files faces and brushes into leaves. All
 * steps share CompileState and must run in order: BuildTree fills state.tree with the root at
 * index 0 and each child at a larger index than its parent; MakePortals appends the void leaf and
 * links portals to tree indices; ClassifyLeaves reads those portals to set solidity and cluster
 * numbers; FileFacesAndBrushes needs the clusters to choose which leaves take faces, and then sets
 * every box. Nodes and portals refer to each other by vector index.
 */
#include "Content/Level/BspTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "Content/Level/LevelDescription.h"

namespace level {
namespace {

// Caps how many distinct planes ChooseSplitPlane scores, since each costs one pass over all
// polygons.
constexpr int kMaxSplitCandidates = 48;

// Lower is better: splits cost most, then an unbalanced tree; axial planes are preferred.
int ChooseSplitPlane(const CompileState& state, const std::vector<BoundaryPolygon>& polygons) {
    std::vector<int> candidates;
    for (const BoundaryPolygon& p : polygons) {
        // Plane indices that differ only in the lowest bit count as one candidate, which is scored
        // through its even index.
        const int pair = p.plane & ~1;
        if (std::find(candidates.begin(), candidates.end(), pair) == candidates.end())
            candidates.push_back(pair);
    }
    // Evenly spaced sample: 100 candidates give step 100 / 48 + 1 = 3 and keep indices 0, 3, ...,
    // 99, which is 34 planes.
    if (candidates.size() > kMaxSplitCandidates) {
        std::vector<int> sampled;
        const size_t step = candidates.size() / kMaxSplitCandidates + 1;
        for (size_t i = 0; i < candidates.size(); i += step) sampled.push_back(candidates[i]);
        candidates.swap(sampled);
    }
    int best = candidates.front();
    long long bestScore = 0;
    bool haveBest = false;
    for (int candidate : candidates) {
        const Plane& plane = state.planes[candidate];
        long long front = 0, back = 0, splits = 0, on = 0;
        for (const BoundaryPolygon& p : polygons) {
            switch (ClassifyWinding(p.winding, plane)) {
                case Side::Front: ++front; break;
                case Side::Back: ++back; break;
                case Side::On: ++on; break;
                case Side::Cross: ++splits; break;
            }
        }
        const bool axial = std::fabs(plane.normal.x) == 1 || std::fabs(plane.normal.y) == 1 ||
                           std::fabs(plane.normal.z) == 1;
        // Example: 2 splits, 10 in front, 6 behind, 1 on, axial plane: 16 + 4 - 2 + 0 = 18.
        // Polygons on the plane lower the score because the node consumes them.
        const long long score = splits * 8 + std::llabs(front - back) - on * 2 + (axial ? 0 : 16);
        // A strict less-than keeps the earliest candidate when scores tie.
        if (!haveBest || score < bestScore) {
            best = candidate;
            bestScore = score;
            haveBest = true;
        }
    }
    return best;
}

// Returns the new index. The append may reallocate state.tree, so callers must not hold TreeNode
// references across this call.
int NewNode(CompileState& state, int parent) {
    state.tree.emplace_back();
    state.tree.back().parent = parent;
    return static_cast<int>(state.tree.size()) - 1;
}

// One subtree still to build: the node to fill and the polygons that lie in its volume.
struct BuildTask {
    int node;
    std::vector<BoundaryPolygon> polygons;
};

// The portal is stored in state.portals and its index is listed on both nodes; nodes[0] is the
// node on the plane's front side.
int AddPortal(CompileState& state, const Plane& plane, int front, int back, Winding w) {
    Portal p;
    p.plane = plane;
    p.nodes[0] = front;
    p.nodes[1] = back;
    p.winding = std::move(w);
    state.portals.push_back(std::move(p));
    const int index = static_cast<int>(state.portals.size()) - 1;
    state.tree[static_cast<size_t>(front)].portals.push_back(index);
    state.tree[static_cast<size_t>(back)].portals.push_back(index);
    return index;
}

// Removes every occurrence of the index from this node's list only; the portal itself stays in
// state.portals.
void RemovePortalFromNode(CompileState& state, int node, int portal) {
    auto& list = state.tree[static_cast<size_t>(node)].portals;
    list.erase(std::remove(list.begin(), list.end(), portal), list.end());
}

// The new portal on a node's plane, bounded by the node's volume.
void MakeNodePortal(CompileState& state, int node) {
    const TreeNode& n = state.tree[static_cast<size_t>(node)];
    const Plane& plane = state.planes[n.plane];
    // Starts from a winding that spans the whole plane and cuts it by each portal still bounding
    // the node, keeping the node's side of each. What remains is the plane's cross-section of the
    // node's volume.
    Winding w = BaseWinding(plane);
    for (int pi : n.portals) {
        const Portal& p = state.portals[static_cast<size_t>(pi)];
        const bool nodeInFront = p.nodes[0] == node;
        w = ClipWinding(w, p.plane, nodeInFront, 0.0);
        // Clipped to nothing means the plane misses the volume, so no portal is made.
        if (w.empty()) return;
    }
    // Slivers below 1e-6 in area are dropped instead of being linked.
    if (WindingArea(w) < 1e-6) return;
    AddPortal(state, plane, n.children[0], n.children[1], std::move(w));
}

// Hands each portal of a node down to the child (or both children) it borders.
void SplitNodePortals(CompileState& state, int node) {
    const Plane plane = state.planes[state.tree[static_cast<size_t>(node)].plane];
    const int frontChild = state.tree[static_cast<size_t>(node)].children[0];
    const int backChild = state.tree[static_cast<size_t>(node)].children[1];
    // Copied, because RemovePortalFromNode edits this node's list while the loop walks it.
    const std::vector<int> list = state.tree[static_cast<size_t>(node)].portals;
    for (int pi : list) {
        Portal& p = state.portals[static_cast<size_t>(pi)];
        // side is the slot this node holds in the portal. The child that replaces it takes the
        // same slot, so the portal's front and back keep their meaning.
        const int side = p.nodes[0] == node ? 0 : 1;
        const int other = p.nodes[1 - side];
        RemovePortalFromNode(state, node, pi);
        RemovePortalFromNode(state, other, pi);
        Winding front, back;
        // The 0.001 tolerance treats portals lying almost on the plane as on it, instead of
        // cutting them into slivers.
        const Side where = ClassifyWinding(p.winding, plane, 0.001);
        if (where == Side::On) {
            // A portal on the node's own plane borders the child on the node's side of it.
            const Vec3 inward = side == 0 ? p.plane.normal : -p.plane.normal;
            (Dot(inward, plane.normal) > 0 ? front : back) = p.winding;
        } else {
            SplitWinding(p.winding, plane, front, back, 0.001);
        }
        auto attach = [&](int portalIndex, int child) {
            Portal& q = state.portals[static_cast<size_t>(portalIndex)];
            q.nodes[side] = child;
            state.tree[static_cast<size_t>(child)].portals.push_back(portalIndex);
            state.tree[static_cast<size_t>(other)].portals.push_back(portalIndex);
        };
        // Cut in two: the original portal keeps the front piece, and a new portal with the same
        // plane and the same far neighbour takes the back piece.
        if (!front.empty() && !back.empty()) {
            const Plane portalPlane = p.plane;
            p.winding = std::move(front);
            attach(pi, frontChild);
            Portal extra;
            extra.plane = portalPlane;
            extra.nodes[1 - side] = other;
            extra.winding = std::move(back);
            // This push_back may move state.portals, so p is not used afterwards and attach looks
            // portals up by index.
            state.portals.push_back(std::move(extra));
            attach(static_cast<int>(state.portals.size()) - 1, backChild);
        } else if (!front.empty()) {
            attach(pi, frontChild);
        } else if (!back.empty()) {
            attach(pi, backChild);
        } else {
            // The portal is now in no node's list; the -1 ends mark it as gone, and the flood in
            // ClassifyLeaves skips such ends.
            p.nodes[0] = p.nodes[1] = -1;  // nothing left of it
        }
    }
}

// Ignores detail brushes. A point is inside when it lies within the brush box widened by
// kOnEpsilon and in front of no side plane, so a point exactly on a side counts as inside.
bool PointInStructuralBrush(const CompileState& state, const Vec3& p) {
    for (const BrushGeometry& g : state.brushes) {
        if (g.detail) continue;
        bool inside = true;
        for (int a = 0; a < 3 && inside; ++a)
            if (p[a] < g.mins[a] - kOnEpsilon || p[a] > g.maxs[a] + kOnEpsilon) inside = false;
        for (size_t s = 0; s < g.sidePlanes.size() && inside; ++s)
            if (state.planes[g.sidePlanes[s]].Distance(p) > 0) inside = false;
        if (inside) return true;
    }
    return false;
}

void GrowBounds(TreeNode& n, const Winding& w) {
    for (const Vec3& p : w) {
        n.mins = Min(n.mins, p);
        n.maxs = Max(n.maxs, p);
    }
}

// Sends a polygon down the tree and calls `reach` with every leaf it touches. Polygons lying
// on a node's plane go to the side their normal faces.
template <class Reach>
void FilterWinding(const CompileState& state, int node, const Winding& w, const Vec3& normal,
                   Reach&& reach) {
    // Loops while the polygon stays whole and recurses only where it is split, so recursion depth
    // follows the number of splits, not the depth of the tree.
    while (!state.tree[static_cast<size_t>(node)].isLeaf) {
        const TreeNode& n = state.tree[static_cast<size_t>(node)];
        const Plane& plane = state.planes[n.plane];
        const Side side = ClassifyWinding(w, plane);
        if (side == Side::On) {
            node = n.children[Dot(normal, plane.normal) > 0 ? 0 : 1];
        } else if (side == Side::Front) {
            node = n.children[0];
        } else if (side == Side::Back) {
            node = n.children[1];
        } else {
            Winding front, back;
            SplitWinding(w, plane, front, back);
            if (!front.empty()) FilterWinding(state, n.children[0], front, normal, reach);
            if (!back.empty()) FilterWinding(state, n.children[1], back, normal, reach);
            return;
        }
    }
    reach(node, w);
}

// Faces are filed in increasing index order, so a face already in a leaf is always that leaf's
// last entry, and checking back() removes every repeat.
void AddUnique(std::vector<int>& list, int value) {
    if (list.empty() || list.back() != value) list.push_back(value);
}

}  // namespace

void BuildTree(CompileState& state, std::vector<BoundaryPolygon> polygons) {
    state.tree.clear();
    std::vector<BuildTask> stack;
    // The root gets index 0 and has no parent.
    stack.push_back({NewNode(state, -1), std::move(polygons)});
    // Depth first with an explicit stack, front child before back child.
    while (!stack.empty()) {
        BuildTask task = std::move(stack.back());
        stack.pop_back();
        // A volume with no polygons left becomes a leaf; whether it is solid is decided later by
        // ClassifyLeaves.
        if (task.polygons.empty()) {
            state.tree[static_cast<size_t>(task.node)].isLeaf = true;
            continue;
        }
        const int planeIndex = ChooseSplitPlane(state, task.polygons);
        const Plane& plane = state.planes[planeIndex];
        std::vector<BoundaryPolygon> front, back;
        for (BoundaryPolygon& p : task.polygons) {
            switch (ClassifyWinding(p.winding, plane)) {
                case Side::Front: front.push_back(std::move(p)); break;
                case Side::Back: back.push_back(std::move(p)); break;
                case Side::On: break;  // consumed by this node
                case Side::Cross: {
                    Winding f, b;
                    SplitWinding(p.winding, plane, f, b);
                    // Pieces that WindingIsTiny rejects are dropped, so slivers do not force extra
                    // nodes.
                    if (!WindingIsTiny(f)) front.push_back({p.plane, std::move(f)});
                    if (!WindingIsTiny(b)) back.push_back({p.plane, std::move(b)});
                    break;
                }
            }
        }
        // Both children are created before n is taken, because NewNode may reallocate the vector.
        const int frontNode = NewNode(state, task.node);
        const int backNode = NewNode(state, task.node);
        TreeNode& n = state.tree[static_cast<size_t>(task.node)];
        n.plane = planeIndex;
        n.children[0] = frontNode;
        n.children[1] = backNode;
        // Back is pushed first so the front subtree is built first; children always receive larger
        // indices than their parent.
        stack.push_back({backNode, std::move(back)});
        stack.push_back({frontNode, std::move(front)});
    }
}

// Earlier portals are cleared. The void leaf is appended after the tree, so it has the last index
// and no parent.
void MakePortals(CompileState& state) {
    state.portals.clear();
    state.outsideNode = NewNode(state, -1);
    state.tree[static_cast<size_t>(state.outsideNode)].isLeaf = true;
    // The world's box, a little larger than the brushes, bounded by six portals to the void.
    const Vec3 mins = state.worldMins - Vec3(64, 64, 64);
    const Vec3 maxs = state.worldMaxs + Vec3(64, 64, 64);
    for (int axis = 0; axis < 3; ++axis) {
        for (int dir = 0; dir < 2; ++dir) {
            Plane plane;
            // dir 0 gives the min face, with normal -axis and dist -mins[axis], so points whose
            // coordinate equals mins[axis] lie on it; dir 1 gives the max face.
            plane.normal[axis] = dir == 0 ? -1 : 1;
            plane.dist = dir == 0 ? -mins[axis] : maxs[axis];
            Winding w = BaseWinding(plane);
            for (int other = 0; other < 3; ++other) {
                if (other == axis) continue;
                for (int od = 0; od < 2; ++od) {
                    Plane bound;
                    bound.normal[other] = od == 0 ? -1 : 1;
                    bound.dist = od == 0 ? -mins[other] : maxs[other];
                    // Keeping the back side of each outward-facing bound trims the unbounded
                    // winding to the rectangle of this box face.
                    w = ClipWinding(w, bound, false, 0.0);
                }
            }
            // Each box face joins the void in the front slot to the root in the back slot, before
            // the root's own split is handled.
            AddPortal(state, plane, state.outsideNode, 0, std::move(w));
        }
    }
    // Top-down: every node's portal, then its portals handed to its children.
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        // Leaves keep the portals handed to them; only nodes make portals and pass them on.
        if (state.tree[static_cast<size_t>(node)].isLeaf) continue;
        // MakeNodePortal must run first: it clips against the portals still listed on the node,
        // which SplitNodePortals then moves to the children. A parent is always handled before its
        // children.
        MakeNodePortal(state, node);
        SplitNodePortals(state, node);
        stack.push_back(state.tree[static_cast<size_t>(node)].children[1]);
        stack.push_back(state.tree[static_cast<size_t>(node)].children[0]);
    }
}

int FindTreeLeaf(const CompileState& state, const Vec3& p) {
    int node = 0;
    while (!state.tree[static_cast<size_t>(node)].isLeaf) {
        const TreeNode& n = state.tree[static_cast<size_t>(node)];
        // A point exactly on a plane goes to the front child.
        node = n.children[state.planes[n.plane].Distance(p) >= 0 ? 0 : 1];
    }
    return node;
}

void ClassifyLeaves(CompileState& state) {
    for (size_t i = 0; i < state.tree.size(); ++i) {
        TreeNode& n = state.tree[i];
        if (!n.isLeaf || static_cast<int>(i) == state.outsideNode) continue;
        // A leaf that no portal reaches has no open volume and is taken as solid.
        if (n.portals.empty()) {
            n.solid = true;
            continue;
        }
        Winding corners;
        for (int pi : n.portals)
            for (const Vec3& p : state.portals[static_cast<size_t>(pi)].winding)
                corners.push_back(p);
        // One point decides the leaf: the centre of all its portal corners, tested against the
        // structural brushes.
        n.solid = PointInStructuralBrush(state, WindingCentre(corners));
    }
    // Flood the void through portals between empty leaves.
    std::vector<char> reached(state.tree.size(), 0);
    std::deque<int> queue{state.outsideNode};
    reached[static_cast<size_t>(state.outsideNode)] = 1;
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        for (int pi : state.tree[static_cast<size_t>(node)].portals) {
            const Portal& p = state.portals[static_cast<size_t>(pi)];
            const int next = p.nodes[0] == node ? p.nodes[1] : p.nodes[0];
            // Portal ends of -1 mark removed portals, and solid leaves stop the flood.
            if (next < 0 || reached[static_cast<size_t>(next)] ||
                state.tree[static_cast<size_t>(next)].solid)
                continue;
            reached[static_cast<size_t>(next)] = 1;
            queue.push_back(next);
        }
    }
    // Point entities must be inside; one reachable from the void means the level is open.
    const LevelDescription& d = *state.description;
    std::vector<Vec3> points;
    for (const PointLight& light : d.lights) points.push_back(light.position);
    for (const Entity& e : d.entities)
        for (const auto& [key, value] : e.keys)
            if (key == "origin") {
                Vec3 v;
                char* end = nullptr;
                const char* s = value.c_str();
                // Three numbers are read in turn. strtod returns 0 when no number is left, so a
                // short origin gets zeros for its missing parts.
                v.x = std::strtod(s, &end);
                v.y = std::strtod(end, &end);
                v.z = std::strtod(end, &end);
                points.push_back(v);
            }
    bool leak = false;
    for (const Vec3& p : points) {
        bool inWorld = true;
        for (int a = 0; a < 3; ++a)
            if (p[a] <= state.worldMins[a] || p[a] >= state.worldMaxs[a]) inWorld = false;
        if (!inWorld || reached[static_cast<size_t>(FindTreeLeaf(state, p))]) {
            state.warnings.push_back("the level is open to the void: the entity at " +
                                     FormatVector(p) + " can reach outside");
            leak = true;
            // One leak is enough; only the first offending point is reported.
            break;
        }
    }
    state.clusterCount = 0;
    for (size_t i = 0; i < state.tree.size(); ++i) {
        TreeNode& n = state.tree[i];
        if (!n.isLeaf || static_cast<int>(i) == state.outsideNode) continue;
        // With a leak, every reached leaf keeps its cluster so no geometry is thrown away; without
        // one, leaves the void reaches are marked outside.
        n.outside = !leak && reached[i];
        // Clusters are numbered 0, 1, ... in tree index order over empty, non-outside leaves.
        n.cluster = (n.solid || n.outside) ? -1 : state.clusterCount++;
    }
}

void FileFacesAndBrushes(CompileState& state) {
    for (size_t f = 0; f < state.faces.size(); ++f) {
        DrawFace& face = state.faces[f];
        // Only leaves with a cluster take faces. A face that reaches none stays unfiled and is
        // removed below.
        auto reach = [&](int leaf, const Winding& piece) {
            TreeNode& n = state.tree[static_cast<size_t>(leaf)];
            if (n.cluster < 0) return;
            face.filed = true;
            AddUnique(n.faces, static_cast<int>(f));
            GrowBounds(n, piece);
        };
        if (face.mesh < 0) {
            FilterWinding(state, 0, face.winding, state.planes[face.plane].normal, reach);
        } else {
            // Mesh faces are filed one triangle at a time, each with its own normal, because a
            // mesh has no single plane.
            for (const Winding& tri : face.triangles)
                FilterWinding(state, 0, tri, WindingNormal(tri), reach);
        }
    }
    // Keep only faces that some visible leaf holds, renumbering the leaves' lists.
    std::vector<int> newIndex(state.faces.size(), -1);
    std::vector<DrawFace> kept;
    // Example: faces 0..3 where only 1 and 3 were filed give newIndex {-1, 0, -1, 1}. Leaves hold
    // only filed faces, so no -1 ends up in a list.
    for (size_t f = 0; f < state.faces.size(); ++f)
        if (state.faces[f].filed) {
            newIndex[f] = static_cast<int>(kept.size());
            kept.push_back(std::move(state.faces[f]));
        }
    state.faces = std::move(kept);
    for (TreeNode& n : state.tree)
        for (int& f : n.faces) f = newIndex[static_cast<size_t>(f)];

    // Brushes go to every leaf their corners reach.
    for (size_t b = 0; b < state.brushes.size(); ++b) {
        // Hint brushes are filed into no leaf.
        if (state.brushes[b].hint) continue;
        Winding corners;
        for (const Winding& w : state.brushes[b].sideWindings)
            corners.insert(corners.end(), w.begin(), w.end());
        std::vector<int> stack{0};
        while (!stack.empty()) {
            const int node = stack.back();
            stack.pop_back();
            TreeNode& n = state.tree[static_cast<size_t>(node)];
            if (n.isLeaf) {
                n.brushes.push_back(static_cast<int>(b));
                continue;
            }
            // All corners are classified together: Back files the brush only behind the plane,
            // Front or On only in front, and Cross into both children.
            const Side side = ClassifyWinding(corners, state.planes[n.plane]);
            if (side != Side::Back) stack.push_back(n.children[0]);
            if (side != Side::Front && side != Side::On) stack.push_back(n.children[1]);
        }
    }

    // Leaf boxes: the leaf's volume (from its portals) and its faces; nodes bound their
    // children.
    for (size_t i = 0; i < state.tree.size(); ++i) {
        TreeNode& n = state.tree[i];
        if (!n.isLeaf || static_cast<int>(i) == state.outsideNode) continue;
        // A leaf's box is its portal volume, grown further by the face pieces added while filing.
        for (int pi : n.portals) GrowBounds(n, state.portals[static_cast<size_t>(pi)].winding);
    }
    // Reverse index order reaches children before their parents, because BuildTree gives children
    // larger indices, so each node's box is built from finished child boxes.
    for (size_t i = state.tree.size(); i-- > 0;) {
        TreeNode& n = state.tree[i];
        if (n.isLeaf || static_cast<int>(i) == state.outsideNode) continue;
        for (int c : n.children) {
            const TreeNode& child = state.tree[static_cast<size_t>(c)];
            n.mins = Min(n.mins, child.mins);
            n.maxs = Max(n.maxs, child.maxs);
        }
    }
}

}  // namespace level
