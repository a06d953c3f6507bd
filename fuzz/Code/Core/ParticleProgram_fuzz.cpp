// Particle programs from disk: any bytes either make no state or run a few frames of
// heartbeat passes, failing cleanly at most, with every particle of the tree reachable and
// convertible to a vertex afterwards; the disassembler lists any bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Code/Core/qxParticleEngine.h"
#include "Content/Particles/ParticleDisassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> program(data, data + size);
    std::string listing;
    DisassembleParticleProgram(program, listing);

    QXPE_SetRandomState(static_cast<std::uint32_t>(size));
    QXPE_state* state = QXPE_CreateState(program.data(), program.size());
    if (!state) return 0;
    std::uint32_t sum = 0;
    for (int frame = 1; frame <= 4; ++frame) {
        const int count = QXPE_HeartBeat(state, static_cast<float>(frame) / 60.0f);
        // Whatever the pass did, the tree is whole: walk it as the vertex copy does.
        int seen = 0;
        for (QXPE_particle* p = state->top; p;) {
            sum += QXPE_MakeVertex(*p).color;
            ++seen;
            if (p->firstChild) {
                p = p->firstChild;
                continue;
            }
            while (p && !p->next) p = p->parent;
            if (p) p = p->next;
        }
        if (count >= 0 && seen != count) __builtin_trap();
        if (static_cast<std::size_t>(seen) > kQXPE_MaxParticles) __builtin_trap();
    }
    QXPE_FreeState(state);
    volatile std::uint32_t sink = sum;
    (void)sink;
    return 0;
}
