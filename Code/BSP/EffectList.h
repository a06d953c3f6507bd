#pragma once
// The museum's exhibits in the order the effect manager creates them, each with the name
// string its screen texture carries. An entry without a maker is an effect this build does
// not have yet: its screen keeps its still image.

class Effect_Base;

struct EffectListEntry {
    const char* name;
    Effect_Base* (*create)();  // null when the effect is not built
};

constexpr int kEffectListSize = 22;
extern const EffectListEntry g_effectList[kEffectListSize];

// A new effect whose name string is `name`, or null when this build has none by that name.
Effect_Base* CreateListedEffect(const char* name);
