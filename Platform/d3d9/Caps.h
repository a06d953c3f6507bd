#pragma once
// The capabilities the layer reports: what the OpenGL device underneath really offers.

#include <d3d9.h>

struct GlFeatures;

void FillDeviceCaps(const GlFeatures& features, D3DCAPS9* caps);

// Features of the OpenGL reachable from this process (probed once, see ProbeHostGlFeatures).
const GlFeatures& ProbedGlFeatures();
