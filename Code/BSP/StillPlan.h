#pragma once
// A still of the show: one moment drawn on the virtual clock as if the show had been running
// up to it. What a frame shows depends on the frames before it (the camera's beat bounce, the
// effects' and particle systems' own motion), so the moment comes after a warm-up: the
// seconds before it drawn at a steady 30 frames a second and not kept. The capture tool
// (`capture --at`), the browser page's still mode (`havrenna.html?at=`) and the show runner
// draw a still by this one plan, so that they draw the same picture.

#include <windows.h>

// The virtual clock's reading when the show starts; the show's second s is read at this
// plus s in milliseconds, rounded to the nearest.
constexpr DWORD kShowStartClockMs = 10000;
DWORD ShowClockMs(float seconds);

struct StillPlan {
    static constexpr float kWarmupSeconds = 3.0f;  // unless the caller asks for another length
    static constexpr float kWarmupFps = 30.0f;

    float at = 0.0f;        // the moment, in seconds of the show (never before 0)
    float from = 0.0f;      // the second of the first warm-up frame (never before 0)
    long warmupFrames = 0;  // the frames drawn before the moment

    // The second of warm-up frame `frame` (0 to warmupFrames - 1).
    float WarmupSeconds(long frame) const;
};

// The plan of the still at second `at`, after up to `warmupSeconds` of the show before it
// (less near the show's start: the warm-up never begins before second 0).
StillPlan PlanStill(float at, float warmupSeconds = StillPlan::kWarmupSeconds);
