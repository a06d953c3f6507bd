#pragma once
// A still of the show in the page (havrenna.html?at=T&size=WxH), drawn as `capture --at T`
// draws it: the virtual clock, the show started at its reading 10,000 ms, and three seconds
// of warm-up at 30 frames a second before the moment itself.

#include <cmath>

#include "Code/Core/qxSettings.h"
#include "Platform/system/Win32Types.h"

struct StillPlan {
    bool active = false;
    float at = 0.0f;
    float from = 0.0f;
    long warmupFrames = 0;

    float FrameSeconds(long frame) const { return from + static_cast<float>(frame) / 30.0f; }
};

inline StillPlan PlanStill(float at) {
    constexpr float kWarmupSeconds = 3.0f;
    StillPlan plan;
    plan.active = true;
    plan.at = at > 0.0f ? at : 0.0f;
    plan.from = plan.at > kWarmupSeconds ? plan.at - kWarmupSeconds : 0.0f;
    plan.warmupFrames = static_cast<long>(std::floor((plan.at - plan.from) * 30.0f));
    return plan;
}

// The virtual clock's reading for the show's second `seconds`.
inline DWORD StillClockMs(float seconds) {
    const double ms = std::floor(static_cast<double>(seconds) * 1000.0 + 0.5);
    return 10000u + static_cast<DWORD>(ms < 0 ? 0 : ms);
}

// The settings a still is drawn with: the capture tool's (a window of the still's size, 32-bit
// colour, trilinear filtering, normal gamma, no multisampling).
inline void UseStillSettings(qxSettings& settings, int width, int height) {
    settings = qxSettings{};
    settings.fullscreen = 0;
    settings.width = width;
    settings.height = height;
    settings.depth = 32;
    settings.wait_for_retrace = 0;
    settings.multisample = 0;
    settings.gamma_level = 1;
    settings.mipmapping = 1;
    settings.resolution_index = -1;
}
