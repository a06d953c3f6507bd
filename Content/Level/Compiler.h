#pragma once
// Compiles a LevelDescription into the bytes of an IBSP version 46 level file: faces from the
// brush sides that face empty space, a tree on the structural planes, clusters of empty
// leaves with a conservative visibility table, and baked lightmaps. The same description
// always gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "Content/Level/LevelDescription.h"

namespace level {

struct CompileOptions {
    int threads = 2;  // workers for visibility and lighting
};

struct CompileReport {
    int textures = 0, planes = 0, nodes = 0, leaves = 0, clusters = 0;
    int polygonFaces = 0, meshFaces = 0, vertices = 0, meshVertices = 0, leafFaces = 0;
    int brushes = 0, portals = 0, lightmaps = 0;
    long long visiblePairs = 0;   // ordered cluster pairs marked visible (self included)
    long long visFlowSteps = 0;
    int visBudgetExceeded = 0;
    // Milliseconds per stage.
    double msGeometry = 0, msTree = 0, msPortals = 0, msVisibility = 0, msLighting = 0,
           msWrite = 0, msTotal = 0;
    std::vector<std::string> warnings;
};

// False with `error` when the description cannot make a level (no structural brush, a brush
// without volume, a name or number out of range, too many textures or lightmaps).
bool CompileLevel(const LevelDescription& description, std::vector<std::uint8_t>& bsp,
                  CompileReport& report, std::string& error, const CompileOptions& options = {});

// A few lines of counts and stage times, for the tool to print.
std::string FormatReport(const CompileReport& report);

}  // namespace level
