/*
 * Checks a level description, then runs the compile stages in a fixed order over one CompileState,
 * timing each stage, and fills a report from that state and the writer's counts. The order is:
 * brush geometry, draw faces, boundary polygons, the tree, portals, leaf classes, filing,
 * visibility, lightmap packing, lighting and writing. Each stage reads what the earlier ones left
 * in the state. Any failure returns false with one message in `error`. FormatReport turns a
 * finished report into printable lines.
 */
#include "Content/Level/Compiler.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "Content/Level/BspFormat.h"
#include "Content/Level/BspTree.h"
#include "Content/Level/BspWriter.h"
#include "Content/Level/Csg.h"
#include "Content/Level/Lightmap.h"
#include "Content/Level/Vis.h"

namespace level {
namespace {

// Any coordinate whose size is above this fails, and so does NaN or infinity, through the isfinite
// test.
constexpr double kWorldLimit = 65536.0;

bool FiniteInWorld(const Vec3& v) {
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(v[a]) || std::fabs(v[a]) > kWorldLimit) return false;
    return true;
}

// A name needs 1 to 63 bytes with no space, no control byte and no DEL. Bytes above 0x7f pass
// because each char is read as unsigned; "base wall" fails on its space (0x20).
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 63) return false;
    for (unsigned char c : name)
        if (c < 0x21 || c == 0x7f) return false;
    return true;
}

// Entity text is quoted without escapes, so quotes and line breaks cannot be written.
bool ValidEntityText(const std::string& s) {
    for (char c : s)
        if (c == '"' || c == '\n' || c == '\r' || c == '\0') return false;
    return true;
}

// The checks run in order and stop at the first failure, so only one message is reported. The
// tests are written as negated comparisons, like `!(x >= 1 && x <= 1024)`, so that NaN fails them
// too.
bool CheckDescription(const LevelDescription& d, std::string& error) {
    if (!(d.luxelSize >= 1 && d.luxelSize <= 1024)) {
        error = "the luxel size must lie between 1 and 1024";
        return false;
    }
    for (int c = 0; c < 3; ++c)
        if (!std::isfinite(d.ambient[c]) || d.ambient[c] < 0) {
            error = "the ambient colour must be finite and not negative";
            return false;
        }
    // The structural flag is checked only after the loop. A bad side on any brush is therefore
    // reported before a missing structural brush.
    bool structural = false;
    for (size_t b = 0; b < d.brushes.size(); ++b) {
        const Brush& brush = d.brushes[b];
        if (brush.kind == BrushKind::Structural) structural = true;
        if (brush.sides.size() < 4 || brush.sides.size() > 256) {
            error = "brush " + std::to_string(b) + " must have 4 to 256 sides";
            return false;
        }
        for (const BrushSide& s : brush.sides) {
            if (!ValidName(s.texture)) {
                error = "brush " + std::to_string(b) + " has a bad texture name '" + s.texture + "'";
                return false;
            }
            // A zero-length normal passes here; BuildBrushGeometry rejects it later, when it
            // builds the plane.
            if (!FiniteInWorld(s.normal) || !std::isfinite(s.dist) ||
                !(s.projection.unitsPerTexel > 0) || !std::isfinite(s.projection.unitsPerTexel) ||
                !std::isfinite(s.projection.offsetU) || !std::isfinite(s.projection.offsetV)) {
                error = "brush " + std::to_string(b) + " has a side with a bad number";
                return false;
            }
        }
    }
    if (!structural) {
        error = "a level needs at least one structural brush";
        return false;
    }
    for (size_t m = 0; m < d.meshes.size(); ++m) {
        const DetailMesh& mesh = d.meshes[m];
        // The index count must be a positive multiple of 3: 6 indices make 2 triangles, and 7 are
        // rejected.
        if (!ValidName(mesh.texture) || mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
            error = "mesh " + std::to_string(m) + " needs a texture name and whole triangles";
            return false;
        }
        for (const MeshVertex& v : mesh.vertices)
            if (!FiniteInWorld(v.position) || !std::isfinite(v.u) || !std::isfinite(v.v)) {
                error = "mesh " + std::to_string(m) + " has a vertex with a bad number";
                return false;
            }
        for (int i : mesh.indices)
            if (i < 0 || static_cast<size_t>(i) >= mesh.vertices.size()) {
                error = "mesh " + std::to_string(m) + " has a triangle index out of range";
                return false;
            }
    }
    for (size_t l = 0; l < d.lights.size(); ++l) {
        const PointLight& light = d.lights[l];
        // The colour goes through the same world-range test as a position, so a component above
        // 65536 is rejected.
        if (!FiniteInWorld(light.position) || !FiniteInWorld(light.colour) ||
            !std::isfinite(light.intensity) || !(light.radius > 0) ||
            !std::isfinite(light.radius)) {
            error = "light " + std::to_string(l) + " has a bad number";
            return false;
        }
    }
    // Keys must not be empty, but a value may be.
    auto checkEntity = [&](const Entity& e) {
        for (const auto& [key, value] : e.keys)
            if (key.empty() || !ValidEntityText(key) || !ValidEntityText(value)) {
                error = "entity key or value with a quote or line break: '" + key + "'";
                return false;
            }
        return true;
    };
    if (!checkEntity(d.worldspawn)) return false;
    for (const Entity& e : d.entities)
        if (!checkEntity(e)) return false;
    return true;
}

// m_last is set when the timer is built. Each Lap returns the milliseconds since the previous lap,
// or since construction, then restarts, so the laps split the elapsed time without overlap.
class StageTimer {
public:
    double Lap() {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - m_last).count();
        m_last = now;
        return ms;
    }

private:
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

}  // namespace

bool CompileLevel(const LevelDescription& description, std::vector<std::uint8_t>& bsp,
                  CompileReport& report, std::string& error, const CompileOptions& options) {
    // The report is reset first, so a failed call leaves no numbers from an earlier call.
    report = CompileReport{};
    if (!CheckDescription(description, error)) return false;
    // The start time is taken after validation, so msTotal leaves out CheckDescription; the stage
    // timer also starts here.
    const auto start = std::chrono::steady_clock::now();
    StageTimer timer;
    CompileState state;
    state.description = &description;

    if (!BuildBrushGeometry(state, error)) return false;
    MakeDrawFaces(state);
    std::vector<BoundaryPolygon> boundary = MakeBoundaryPolygons(state);
    report.msGeometry = timer.Lap();
    // This test comes after the lap, so msGeometry is filled in even when this check fails.
    if (boundary.empty()) {
        error = "the structural brushes have no surface facing empty space";
        return false;
    }
    BuildTree(state, std::move(boundary));
    report.msTree = timer.Lap();
    MakePortals(state);
    ClassifyLeaves(state);
    FileFacesAndBrushes(state);
    report.msPortals = timer.Lap();
    // The texture list is complete once MakeDrawFaces has added the mesh textures. This limit is
    // still checked before visibility, lighting and writing run.
    if (state.textureNames.size() > static_cast<size_t>(kMaxTextures)) {
        error = "the level uses " + std::to_string(state.textureNames.size()) +
                " textures, more than " + std::to_string(kMaxTextures);
        return false;
    }
    const VisStats vis = ComputeVisibility(state, options.threads);
    report.msVisibility = timer.Lap();
    if (!PackLightmaps(state, error)) return false;
    LightFaces(state, options.threads);
    report.msLighting = timer.Lap();
    WriteCounts counts;
    bsp = WriteBsp(state, counts);
    report.msWrite = timer.Lap();
    // 0x7fffffff is the largest signed 32-bit value.
    if (bsp.size() > 0x7fffffffu) {
        error = "the level file would be larger than 2 GB";
        return false;
    }

    report.textures = static_cast<int>(state.textureNames.size());
    report.planes = state.planes.size();
    report.nodes = counts.nodes;
    report.leaves = counts.leaves;
    report.clusters = state.clusterCount;
    // A face with no mesh index is a polygon face; each face adds to exactly one of the two
    // counts.
    for (const DrawFace& f : state.faces) (f.mesh < 0 ? report.polygonFaces : report.meshFaces)++;
    report.vertices = counts.vertices;
    report.meshVertices = counts.meshVertices;
    report.leafFaces = counts.leafFaces;
    report.brushes = static_cast<int>(state.brushes.size());
    // The visibility stage's directed portal count is halved to give the portal count.
    report.portals = vis.directedPortals / 2;
    report.lightmaps = static_cast<int>(state.lightmapPages.size());
    report.visiblePairs = vis.visiblePairs;
    report.visFlowSteps = vis.flowSteps;
    report.visBudgetExceeded = vis.budgetExceeded;
    report.warnings = state.warnings;
    report.msTotal =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return true;
}

// The counts go into a fixed 1024-byte buffer, and snprintf cuts off anything longer. The
// percentage is visible pairs over clusters squared: 10 clusters with 40 pairs gives 40.0%. Zero
// clusters prints 0 instead of dividing by zero.
std::string FormatReport(const CompileReport& r) {
    char text[1024];
    const double pairs = static_cast<double>(r.clusters) * r.clusters;
    std::snprintf(text, sizeof text,
                  "%d brushes, %d textures, %d planes, %d nodes, %d leaves, %d clusters, "
                  "%d portals\n"
                  "%d polygon faces, %d mesh faces, %d vertices, %d mesh vertices, "
                  "%d leaf faces, %d lightmaps\n"
                  "visibility: %.1f%% of cluster pairs visible, %lld flow steps%s\n"
                  "time (ms): geometry %.0f, tree %.0f, portals %.0f, visibility %.0f, "
                  "lighting %.0f, write %.0f, total %.0f\n",
                  r.brushes, r.textures, r.planes, r.nodes, r.leaves, r.clusters, r.portals,
                  r.polygonFaces, r.meshFaces, r.vertices, r.meshVertices, r.leafFaces,
                  r.lightmaps, pairs > 0 ? 100.0 * static_cast<double>(r.visiblePairs) / pairs : 0.0,
                  r.visFlowSteps, r.visBudgetExceeded ? " (flow budget reached on some portals)" : "",
                  r.msGeometry, r.msTree, r.msPortals, r.msVisibility, r.msLighting, r.msWrite,
                  r.msTotal);
    std::string out = text;
    // Warnings are appended after the buffer, so its size does not limit them.
    for (const std::string& w : r.warnings) out += "warning: " + w + "\n";
    return out;
}

}  // namespace level
