// bspinfo: checks an IBSP version 46 level file and prints what it holds.
//   bspinfo level.bsp [--entities]
// Exits with 1 when the file is malformed (the reason goes to stderr), 2 on bad arguments.

#include <cstdio>
#include <cstring>
#include <string>

#include "Content/Level/BspFile.h"
#include "Content/Level/LightGrid.h"

// Parses the file with ReadBspFile, then checks the light grid against the world model, and prints
// only when both pass: exit 2 for bad usage, 1 for a malformed file, 0 otherwise.
int main(int argc, char** argv) {
    // Accepts only "bspinfo file" or "bspinfo file --entities"; the flag must be the second
    // argument.
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--entities") != 0)) {
        std::fprintf(stderr, "usage: bspinfo level.bsp [--entities]\n");
        return 2;
    }
    level::BspFile bsp;
    std::string error;
    if (!level::ReadBspFile(argv[1], bsp, error)) {
        std::fprintf(stderr, "bspinfo: malformed: %s\n", error.c_str());
        return 1;
    }
    // The light grid covers the world model's bounds; a file may leave it out, but one that
    // has it must hold exactly one record per grid point.
    level::LightGridShape grid;
    // With no models the grid keeps its default, and the models.empty() tests below keep that
    // default from being used.
    if (!bsp.models.empty()) grid = level::LightGridFor(bsp.models[0].mins, bsp.models[0].maxs);
    if (!bsp.lightVolumes.empty() &&
        (bsp.models.empty() || static_cast<long long>(bsp.lightVolumes.size()) != grid.Cells())) {
        std::fprintf(stderr, "bspinfo: malformed: the light grid holds %zu points, the world model's bounds need %lld\n",
                     bsp.lightVolumes.size(), bsp.models.empty() ? 0LL : grid.Cells());
        return 1;
    }
    std::printf("%s: IBSP version 46\n", argv[1]);
    std::printf("%-14s %10s %10s\n", "lump", "offset", "length");
    for (int l = 0; l < level::kLumpCount; ++l)
        std::printf("%-14s %10d %10d\n", level::kLumpNames[l], bsp.lumps[l].offset, bsp.lumps[l].length);
    int polygons = 0, meshes = 0, others = 0, fullBright = 0;
    for (const level::BspFaceRecord& f : bsp.faces) {
        if (f.type == level::kFacePolygon) ++polygons;
        else if (f.type == level::kFaceMesh) ++meshes;
        else ++others;
        // A negative lightmap index marks a face drawn without a lightmap.
        if (f.lightmap < 0) ++fullBright;
    }
    long long visible = 0;
    for (int a = 0; a < bsp.clusterCount; ++a)
        for (int b = 0; b < bsp.clusterCount; ++b) visible += bsp.ClusterVisible(a, b);
    int entities = 0;
    // Counts each '{' character in the entity text as one entity.
    for (char c : bsp.entities) entities += c == '{';
    std::printf("textures %zu, planes %zu, nodes %zu, leaves %zu, leaf faces %zu, leaf brushes %zu\n",
                bsp.textures.size(), bsp.planes.size(), bsp.nodes.size(), bsp.leaves.size(),
                bsp.leafFaces.size(), bsp.leafBrushes.size());
    std::printf("models %zu, brushes %zu, brush sides %zu, vertices %zu, mesh vertices %zu, effects %zu\n",
                bsp.models.size(), bsp.brushes.size(), bsp.brushSides.size(), bsp.vertices.size(),
                bsp.meshVertices.size(), bsp.effects.size());
    std::printf("faces %zu (%d polygons, %d meshes, %d other; %d without a lightmap)\n",
                bsp.faces.size(), polygons, meshes, others, fullBright);
    std::printf("lightmaps %d, light volumes %zu, entities %d\n", bsp.lightmapCount(),
                bsp.lightVolumes.size(), entities);
    if (bsp.lightVolumes.empty()) {
        std::printf("no light grid\n");
    } else {
        std::printf("light grid %d x %d x %d points of 64 x 64 x 128 units from (%.0f, %.0f, %.0f)\n", grid.counts[0],
                    grid.counts[1], grid.counts[2], static_cast<double>(grid.origin[0]),
                    static_cast<double>(grid.origin[1]), static_cast<double>(grid.origin[2]));
    }
    if (bsp.hasVisibility()) {
        // Computed in double, so large cluster counts cannot overflow an int; for example, 37
        // visible pairs out of 100 prints 37.0%, and with no clusters the guard prints 0.
        const double pairs = static_cast<double>(bsp.clusterCount) * bsp.clusterCount;
        std::printf("clusters %d of %d bytes, %.1f%% of cluster pairs visible\n", bsp.clusterCount,
                    bsp.bytesPerCluster, pairs > 0 ? 100.0 * static_cast<double>(visible) / pairs : 0.0);
    } else {
        std::printf("no visibility data\n");
    }
    // argc is 3 only when the --entities flag passed the check above; the entity text is then
    // printed raw as it stands.
    if (argc == 3) std::printf("%s\n", bsp.entities.c_str());
    return 0;
}
