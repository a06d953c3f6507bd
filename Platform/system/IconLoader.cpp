// LoadIconA: icons come from the embedded store and are kept decoded for the run.

#include <algorithm>
#include <deque>

#include "Platform/system/Icon.h"
#include "Platform/system/Window.h"
#include "Platform/system/WindowInternal.h"

// An icon handle points at one of these, which holds the decoded pixels.
struct HICON__ {
    IconImage image;
};

namespace {
// A deque keeps the addresses handed out as HICON valid while more icons are added; this file
// never removes any.
std::deque<HICON__> g_icons;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
    HRSRC groupItem = FindResourceA(nullptr, name, RT_GROUP_ICON);
    if (!groupItem) return nullptr;
    // Picks the group's widest image, then finds that image as an RT_ICON item by its id.
    const WORD id = PickLargestIcon(LockResource(LoadResource(nullptr, groupItem)), SizeofResource(nullptr, groupItem));
    if (id == 0) return nullptr;
    HRSRC iconItem = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_ICON);
    if (!iconItem) return nullptr;
    IconImage image;
    if (!DecodeIconImage(LockResource(LoadResource(nullptr, iconItem)), SizeofResource(nullptr, iconItem), image)) {
        return nullptr;
    }
    // Every successful call decodes and keeps a new copy, even for a name loaded before.
    return &g_icons.emplace_back(HICON__{std::move(image)});
}

const IconImage* LoadedIconImage(HICON icon) {
    // Only handles made by LoadIconA are dereferenced; any other value gives null.
    const bool ours = icon && std::any_of(g_icons.begin(), g_icons.end(), [&](const HICON__& i) { return &i == icon; });
    return ours ? &icon->image : nullptr;
}
