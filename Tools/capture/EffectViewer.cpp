#include "Tools/capture/EffectViewer.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <vector>

#include "Code/BSP/EffectList.h"
#include "Code/Core/kvUtility.h"
#include "Code/Core/qxParticleEngine.h"
#include "Code/Effects/Effect_Base.h"
#include "Code/Effects/Effect_PS.h"
#include "Platform/common/InputFile.h"
#include "Tools/capture/FrameWriter.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

// A program read from disk; the particle effect uses it in place, so it lives for the run.
std::vector<BYTE> g_programFromDisk;

// A particle effect as the cube makes them, on `program`.
Effect_Base* ParticleEffect(const BYTE* program, std::size_t size) {
    return new (std::nothrow) Effect_PS("particle.bmp", "effect_particle_1", program, size);
}

bool ReadProgram(const std::string& path) {
    InputFile file;
    DWORD size = 0;
    if (!file.Open(path.c_str()) || !file.Size(size)) return false;
    g_programFromDisk.resize(size);
    return file.Read(g_programFromDisk.data(), size) == size;
}

// The effect the command line asks for: a program file, an exhibit by its name string, or a
// particle program of the store by its name. Null when there is none.
Effect_Base* ResolveViewedEffect(const CaptureOptions& options) {
    if (!options.program.empty()) {
        if (!ReadProgram(options.program)) {
            std::fprintf(stderr, "capture: cannot read the program %s\n", options.program.c_str());
            return nullptr;
        }
        return ParticleEffect(g_programFromDisk.data(), g_programFromDisk.size());
    }
    if (Effect_Base* exhibit = CreateListedEffect(options.effect.c_str())) return exhibit;
    if (HRSRC item = FindResourceA(nullptr, options.effect.c_str(), "BYTECODE")) {
        const auto* program = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, item)));
        return ParticleEffect(program, SizeofResource(nullptr, item));
    }
    return nullptr;
}

void PrintEffectNames(std::FILE* out) {
    for (const std::string& name : ListedEffectNames()) std::fprintf(out, "%s\n", name.c_str());
}

}  // namespace

int RunEffectViewer(const CaptureOptions& options) {
    if (options.effect == "list") {
        PrintEffectNames(stdout);
        return 0;
    }
    const std::string& shown = options.program.empty() ? options.effect : options.program;
    Effect_Base* effect = ResolveViewedEffect(options);
    if (!effect) {
        if (!options.program.empty()) return 1;
        std::fprintf(stderr, "capture: no effect named \"%s\"; this build has:\n", options.effect.c_str());
        PrintEffectNames(stderr);
        std::fprintf(stderr, "EFFECT1.BIN .. EFFECT6.BIN (particle programs)\n");
        return 2;
    }
    // A particle program's failure is explained in the engine's own words.
    const bool particles = dynamic_cast<Effect_PS*>(effect) != nullptr;
    EffectRunner runner;
    if (FAILED(runner.Open())) {
        delete effect;
        std::fprintf(stderr, "capture: no headless device\n");
        return 1;
    }
    // The effect's own log lines say why it could not start; like the demo's, they are written
    // (to standard error and qx_log.txt) only with -d.
    if (FAILED(runner.Start(effect))) {
        std::fprintf(stderr, "capture: %s failed to start%s\n", shown.c_str(),
                     g_debug_mode == 1 ? "" : " (-d shows its log)");
        if (particles) std::fprintf(stderr, "capture: particle program: %s\n", QXPE_LastError());
        return 1;
    }
    ArgbImage image;
    if (FAILED(runner.RunTo(*options.at)) || FAILED(runner.ReadTexture(&image))) {
        std::fprintf(stderr, "capture: %s failed to render at %.3f s\n", shown.c_str(), *options.at);
        if (particles) std::fprintf(stderr, "capture: particle program: %s\n", QXPE_LastError());
        return 1;
    }
    if (!WriteFramePng(image, options.png)) {
        std::fprintf(stderr, "capture: cannot write %s\n", options.png.c_str());
        return 1;
    }
    std::printf("%s\n", options.png.c_str());
    return 0;
}
