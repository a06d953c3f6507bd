/*
 * Turns a show second into the virtual clock's reading, and plans a still's warm-up so that
 * neither the moment nor the warm-up starts before second 0.
 */
#include "Code/BSP/StillPlan.h"

#include <cmath>

DWORD ShowClockMs(float seconds) {
    const double ms = std::floor(static_cast<double>(seconds) * 1000.0 + 0.5);
    return kShowStartClockMs + static_cast<DWORD>(ms < 0 ? 0 : ms);
}

float StillPlan::WarmupSeconds(long frame) const {
    return from + static_cast<float>(frame) / kWarmupFps;
}

StillPlan PlanStill(float at, float warmupSeconds) {
    StillPlan plan;
    plan.at = at > 0.0f ? at : 0.0f;
    plan.from = plan.at > warmupSeconds ? plan.at - warmupSeconds : 0.0f;
    // At 1.5 with a 3-second warm-up, from is 0 and 45 frames are drawn.
    plan.warmupFrames =
        static_cast<long>(std::floor((plan.at - plan.from) * StillPlan::kWarmupFps));
    return plan;
}
