#pragma once
// The capture tool's effect viewer: one effect alone on the headless device, run from its
// local time 0 to the moment asked for and written as a PNG at its own size.

#include "Tools/capture/CaptureOptions.h"

// The process's exit status: 0 written, 1 the effect failed, 2 no effect by that name.
int RunEffectViewer(const CaptureOptions& options);
