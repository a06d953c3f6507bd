#pragma once
// Cluster-to-cluster visibility by portal flow: a cluster sees another when some straight line
// passes through every portal between them. Conservative: a cluster is never marked hidden from
// one it could be seen from.

#include "Content/Level/CompileTypes.h"

namespace level {

struct VisStats {
    long long flowSteps = 0;     // portal-to-portal steps taken
    int directedPortals = 0;
    int budgetExceeded = 0;      // portals whose flow stopped early (everything possible marked)
    long long visiblePairs = 0;  // ordered cluster pairs marked visible, self included
};

// Fills state.pvs (one row of ceil(clusters / 8) bytes per cluster).
VisStats ComputeVisibility(CompileState& state, int threads);

}  // namespace level
