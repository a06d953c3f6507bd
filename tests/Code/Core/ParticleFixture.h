#pragma once
// Particle programs for the engine's tests, written in the assembler's source form.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Code/Core/qxParticleEngine.h"
#include "Content/Particles/ParticleAssembler.h"

inline std::vector<std::uint8_t> Assemble(const std::string& source) {
    const AssemblyResult result = AssembleParticleProgram(source, "test");
    for (const std::string& error : result.errors) ADD_FAILURE() << error << "\n" << source;
    return result.bytes;
}

// The particles of a sibling list, in order.
inline std::vector<QXPE_particle*> Siblings(QXPE_particle* head) {
    std::vector<QXPE_particle*> list;
    for (QXPE_particle* p = head; p; p = p->next) list.push_back(p);
    return list;
}

// An engine state that is freed with the fixture; the program stays alive beside it.
struct Engine {
    explicit Engine(const std::string& source) : program(Assemble(source)) {
        state = QXPE_CreateState(program.data(), program.size());
    }
    ~Engine() { QXPE_FreeState(state); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    std::vector<std::uint8_t> program;
    QXPE_state* state = nullptr;
};
