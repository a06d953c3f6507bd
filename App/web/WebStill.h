#pragma once
// A still of the show in the page (havrenna.html?at=T&size=WxH), drawn as `capture --at T`
// draws it: by the same plan (Code/BSP/StillPlan.h) and with the capture tool's settings.

#include "Code/Core/qxSettings.h"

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
