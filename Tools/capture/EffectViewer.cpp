#include "Tools/capture/EffectViewer.h"

#include <cstdio>

#include "Code/BSP/EffectList.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/Effect_Base.h"
#include "Tools/capture/FrameWriter.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

// The effect a viewer name stands for: an exhibit by its name string. Null when there is
// none by that name.
Effect_Base* ResolveViewedEffect(const std::string& name) { return CreateListedEffect(name.c_str()); }

void PrintEffectNames(std::FILE* out) {
    for (const std::string& name : ListedEffectNames()) std::fprintf(out, "%s\n", name.c_str());
}

}  // namespace

int RunEffectViewer(const CaptureOptions& options) {
    if (options.effect == "list") {
        PrintEffectNames(stdout);
        return 0;
    }
    Effect_Base* effect = ResolveViewedEffect(options.effect);
    if (!effect) {
        std::fprintf(stderr, "capture: no effect named \"%s\"; this build has:\n", options.effect.c_str());
        PrintEffectNames(stderr);
        return 2;
    }
    EffectRunner runner;
    if (FAILED(runner.Open())) {
        delete effect;
        std::fprintf(stderr, "capture: no headless device\n");
        return 1;
    }
    // The effect's own log lines say why it could not start; they go to standard error.
    const int debugMode = g_debug_mode;
    g_debug_mode = 1;
    const HRESULT started = runner.Start(effect);
    g_debug_mode = debugMode;
    if (FAILED(started)) {
        std::fprintf(stderr, "capture: %s failed to start\n", options.effect.c_str());
        return 1;
    }
    ArgbImage image;
    if (FAILED(runner.RunTo(*options.at)) || FAILED(runner.ReadTexture(&image))) {
        std::fprintf(stderr, "capture: %s failed to render at %.3f s\n", options.effect.c_str(), *options.at);
        return 1;
    }
    if (!WriteFramePng(image, options.png)) {
        std::fprintf(stderr, "capture: cannot write %s\n", options.png.c_str());
        return 1;
    }
    std::printf("%s\n", options.png.c_str());
    return 0;
}
