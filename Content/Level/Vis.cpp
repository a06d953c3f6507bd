#include "Content/Level/Vis.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace level {
namespace {

// Flow from one portal stops after this many steps and then marks everything it might still
// reach, which keeps the result conservative on levels with very many portals.
constexpr long long kStepBudget = 400000;

using Bits = std::vector<std::uint64_t>;

bool Test(const Bits& b, int i) { return (b[static_cast<size_t>(i) >> 6] >> (i & 63)) & 1; }
void SetBit(Bits& b, int i) { b[static_cast<size_t>(i) >> 6] |= std::uint64_t(1) << (i & 63); }

// A portal seen from one side: its plane faces the cluster it leads into.
struct DirectedPortal {
    Plane plane;
    Winding winding;
    int from = -1;  // cluster
    int into = -1;  // cluster
    Bits mightSee;  // clusters reachable by any path going forward from this portal
    Bits visible;
};

struct VisData {
    std::vector<DirectedPortal> portals;
    std::vector<std::vector<int>> leaving;  // per cluster, the directed portals out of it
    int clusters = 0;
    size_t words = 0;
};

// Clips `target` to the region that lines through `source` and then `pass` can reach: the
// pass side of every plane that separates the two (through an edge of one and a corner of
// the other). With `flip` the roles of the two are exchanged.
Winding ClipToSeparators(const Winding& source, const Winding& pass, Winding target, bool flip) {
    const size_t ns = source.size();
    for (size_t i = 0; i < ns && !target.empty(); ++i) {
        const size_t l = (i + 1) % ns;
        const Vec3 edge = source[l] - source[i];
        for (size_t j = 0; j < pass.size() && !target.empty(); ++j) {
            Vec3 normal = Cross(edge, pass[j] - source[i]);
            const double len = Length(normal);
            if (len < 1e-6) continue;
            normal = normal * (1.0 / len);
            Plane plane{normal, Dot(pass[j], normal)};
            // Orient the plane so that `source` is behind it.
            bool sourceInFront = false, decided = false;
            for (size_t k = 0; k < ns; ++k) {
                if (k == i || k == l) continue;
                const double d = plane.Distance(source[k]);
                if (d < -kOnEpsilon) {
                    decided = true;
                    break;
                }
                if (d > kOnEpsilon) {
                    sourceInFront = true;
                    decided = true;
                    break;
                }
            }
            if (!decided) continue;  // the plane holds the whole source
            if (sourceInFront) plane = plane.Flipped();
            // A separator has all of `pass` in front (not merely on it).
            bool separates = true, anyFront = false;
            for (size_t k = 0; k < pass.size(); ++k) {
                if (k == j) continue;
                const double d = plane.Distance(pass[k]);
                if (d < -kOnEpsilon) {
                    separates = false;
                    break;
                }
                if (d > kOnEpsilon) anyFront = true;
            }
            if (!separates || !anyFront) continue;
            if (flip) plane = plane.Flipped();
            target = ClipWinding(target, plane, true);
        }
    }
    return target;
}

bool HasPointInFront(const Winding& w, const Plane& plane) {
    for (const Vec3& p : w)
        if (plane.Distance(p) > kOnEpsilon) return true;
    return false;
}

VisData MakeDirectedPortals(const CompileState& state) {
    VisData data;
    data.clusters = state.clusterCount;
    data.words = static_cast<size_t>(state.clusterCount + 63) / 64;
    data.leaving.resize(static_cast<size_t>(state.clusterCount));
    for (const Portal& p : state.portals) {
        if (p.nodes[0] < 0 || p.nodes[1] < 0 || p.winding.empty()) continue;
        const int c0 = state.tree[static_cast<size_t>(p.nodes[0])].cluster;
        const int c1 = state.tree[static_cast<size_t>(p.nodes[1])].cluster;
        if (c0 < 0 || c1 < 0) continue;
        // Into the front cluster: the plane as it is; into the back cluster: flipped.
        DirectedPortal intoFront{p.plane, p.winding, c1, c0, {}, {}};
        DirectedPortal intoBack{p.plane.Flipped(), p.winding, c0, c1, {}, {}};
        for (DirectedPortal* d : {&intoFront, &intoBack}) {
            data.leaving[static_cast<size_t>(d->from)].push_back(
                static_cast<int>(data.portals.size()));
            data.portals.push_back(std::move(*d));
        }
    }
    return data;
}

// The clusters a portal might see: those reachable through portals that lie in front of it
// and face away from it.
void ComputeMightSee(VisData& data, int index) {
    DirectedPortal& p = data.portals[static_cast<size_t>(index)];
    p.mightSee.assign(data.words, 0);
    std::vector<int> stack{p.into};
    SetBit(p.mightSee, p.into);
    while (!stack.empty()) {
        const int cluster = stack.back();
        stack.pop_back();
        for (int qi : data.leaving[static_cast<size_t>(cluster)]) {
            const DirectedPortal& q = data.portals[static_cast<size_t>(qi)];
            if (Test(p.mightSee, q.into)) continue;
            if (!HasPointInFront(q.winding, p.plane)) continue;
            if (!HasPointInFront(p.winding, q.plane.Flipped())) continue;
            SetBit(p.mightSee, q.into);
            stack.push_back(q.into);
        }
    }
}

struct Flow {
    const VisData& data;
    DirectedPortal& source;
    std::vector<char> onPath;
    long long steps = 0;
    bool exhausted = false;

    // In `cluster`, having come through `pass` (empty at the first step) from `sourceWinding`.
    void Visit(int cluster, const Winding& sourceWinding, const Winding& pass,
               const Plane& passPlane, const Bits& might) {
        SetBit(source.visible, cluster);
        onPath[static_cast<size_t>(cluster)] = 1;
        for (int qi : data.leaving[static_cast<size_t>(cluster)]) {
            const DirectedPortal& q = data.portals[static_cast<size_t>(qi)];
            if (onPath[static_cast<size_t>(q.into)] || !Test(might, q.into)) continue;
            Bits next(might.size());
            bool more = false;
            for (size_t w = 0; w < might.size(); ++w) {
                next[w] = might[w] & q.mightSee[w];
                if (next[w] & ~source.visible[w]) more = true;
            }
            SetBit(next, q.into);
            if (!more && Test(source.visible, q.into)) continue;
            if (++steps > kStepBudget) {
                exhausted = true;
                for (size_t w = 0; w < might.size(); ++w) source.visible[w] |= next[w];
                continue;
            }
            Winding target = ClipWinding(q.winding, source.plane, true);
            if (target.empty() || !HasPointInFront(target, source.plane)) continue;
            if (pass.empty()) {
                Visit(q.into, sourceWinding, target, q.plane, next);
                continue;
            }
            target = ClipWinding(target, passPlane, true);
            if (target.empty()) continue;
            target = ClipToSeparators(sourceWinding, pass, std::move(target), false);
            if (target.empty()) continue;
            target = ClipToSeparators(pass, sourceWinding, std::move(target), true);
            if (target.empty()) continue;
            // Only the part of the source that sees the new portal through the pass matters.
            Winding narrowed = ClipToSeparators(target, pass, sourceWinding, false);
            if (!narrowed.empty()) narrowed = ClipToSeparators(pass, target, narrowed, true);
            if (narrowed.empty()) narrowed = sourceWinding;  // keep it conservative
            Visit(q.into, narrowed, target, q.plane, next);
        }
        onPath[static_cast<size_t>(cluster)] = 0;
    }
};

}  // namespace

VisStats ComputeVisibility(CompileState& state, int threads) {
    VisData data = MakeDirectedPortals(state);
    VisStats stats;
    stats.directedPortals = static_cast<int>(data.portals.size());
    const int count = static_cast<int>(data.portals.size());
    threads = threads < 1 ? 1 : threads;

    auto forEachPortal = [&](auto&& work) {
        std::atomic<int> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (int i = next++; i < count; i = next++) work(i);
            });
        for (std::thread& th : pool) th.join();
    };

    forEachPortal([&](int i) { ComputeMightSee(data, i); });
    std::atomic<long long> steps{0};
    std::atomic<int> exceeded{0};
    forEachPortal([&](int i) {
        DirectedPortal& p = data.portals[static_cast<size_t>(i)];
        p.visible.assign(data.words, 0);
        Flow flow{data, p, std::vector<char>(static_cast<size_t>(data.clusters), 0)};
        flow.onPath[static_cast<size_t>(p.from)] = 1;
        flow.Visit(p.into, p.winding, Winding{}, p.plane, p.mightSee);
        steps += flow.steps;
        if (flow.exhausted) ++exceeded;
    });
    stats.flowSteps = steps;
    stats.budgetExceeded = exceeded;

    // A cluster sees itself, its neighbours and all its portals see; sight goes both ways.
    const int n = data.clusters;
    const size_t rowBytes = static_cast<size_t>(n + 7) / 8;
    std::vector<Bits> sees(static_cast<size_t>(n), Bits(data.words, 0));
    for (int c = 0; c < n; ++c) SetBit(sees[static_cast<size_t>(c)], c);
    for (const DirectedPortal& p : data.portals) {
        Bits& row = sees[static_cast<size_t>(p.from)];
        SetBit(row, p.into);
        for (size_t w = 0; w < data.words; ++w) row[w] |= p.visible[w];
    }
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (Test(sees[static_cast<size_t>(a)], b)) SetBit(sees[static_cast<size_t>(b)], a);
    state.pvs.assign(static_cast<size_t>(n), std::vector<std::uint8_t>(rowBytes, 0));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (Test(sees[static_cast<size_t>(a)], b)) {
                state.pvs[static_cast<size_t>(a)][static_cast<size_t>(b) >> 3] |=
                    static_cast<std::uint8_t>(1u << (b & 7));
                ++stats.visiblePairs;
            }
    return stats;
}

}  // namespace level
