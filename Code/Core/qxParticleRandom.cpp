// The particle engine's random generator, one for the whole program: every engine state
// draws from the same sequence.

#include <cstdint>

#include "Code/Core/qxParticleEngine.h"

namespace {
std::uint32_t g_qxpe_random = 0;
}

float QXPE_Random() {
    g_qxpe_random = g_qxpe_random * 1664525u + 1013904223u;
    // Read as a signed 32-bit value; its magnitude (2^31 for 0x80000000) scaled by 2^-31.
    const std::int64_t value = static_cast<std::int32_t>(g_qxpe_random);
    const std::int64_t magnitude = value < 0 ? -value : value;
    return static_cast<float>(static_cast<double>(magnitude) * (1.0 / 2147483648.0));
}

void QXPE_SetRandomState(std::uint32_t state) { g_qxpe_random = state; }
