#pragma once
// The viewer's display choices for the whole run. The settings dialog keeps these fields at
// the head of its object and fills them once when "Start Demo" is pressed; the shell takes
// them from there, and everyone else only reads them. Every field holds 0 until then.

#include <windows.h>

struct qxSettings {
    BYTE fullscreen = 0;  // 1 = full screen, 0 = in a window
    INT width = 0;        // back-buffer and window size in pixels
    INT height = 0;
    BYTE depth = 0;             // colour depth, 16 or 32
    BYTE wait_for_retrace = 0;  // present with the vertical retrace
    BYTE multisample = 0;       // ask for two-sample multisampling
    INT gamma_level = 0;        // selected index of the gamma list, 0 to 10 (-1 when none)
    BYTE mipmapping = 0;        // mip filtering wanted ("trilinear filtering" in the dialog)
    INT resolution_index = 0;   // selected index of the resolution list, 0 to 7 (-1 when none)
};

struct qxResolution {
    const char* text;
    INT width;
    INT height;
};

// The resolution list, in the order the dialog shows it; the index is resolution_index.
inline constexpr qxResolution kResolutionList[] = {
    {"320x200", 320, 200},     {"320x240", 320, 240},     {"640x480", 640, 480},
    {"800x600", 800, 600},     {"1024x768", 1024, 768},   {"1280x960", 1280, 960},
    {"1280x1024", 1280, 1024}, {"1600x1200", 1600, 1200},
};
constexpr INT kResolutionListSize =
    static_cast<INT>(sizeof kResolutionList / sizeof kResolutionList[0]);

// The gamma list; the index is gamma_level, handed to the level as a float.
inline constexpr const char* kGammaList[] = {
    "0 - Dark Gamma",       "1 - Normal Gamma", "2", "3", "4", "5", "6", "7", "8", "9",
    "10 - Brightest Gamma",
};
constexpr INT kGammaListSize = static_cast<INT>(sizeof kGammaList / sizeof kGammaList[0]);

// The list entry for an index; null for any index outside the list (for example -1 when the
// viewer typed into the box and nothing is selected).
constexpr const qxResolution* FindResolution(INT index) {
    return index >= 0 && index < kResolutionListSize ? &kResolutionList[index] : nullptr;
}
constexpr const char* FindGammaText(INT index) {
    return index >= 0 && index < kGammaListSize ? kGammaList[index] : nullptr;
}

// Takes the choices from any record with the same fields (the settings dialog's head).
template <class Record>
void CopySettings(const Record& from, qxSettings& to) {
    to.fullscreen = from.fullscreen;
    to.width = from.width;
    to.height = from.height;
    to.depth = from.depth;
    to.wait_for_retrace = from.wait_for_retrace;
    to.multisample = from.multisample;
    to.gamma_level = from.gamma_level;
    to.mipmapping = from.mipmapping;
    to.resolution_index = from.resolution_index;
}
