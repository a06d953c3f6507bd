#pragma once
// The C runtime's pseudo-random sequence as the production's compiler shipped it, so that the
// effects that draw from `rand` see the same kind of numbers on every platform: one state for
// the whole program, s = s * 214013 + 2531011 (mod 2^32), each value bits 16..30 of the new
// state. The C library's own rand() follows another sequence and is not used.

#include <cstdint>

constexpr int CRT_RAND_MAX = 0x7FFF;

// The next value, 0..CRT_RAND_MAX.
int crt_rand();
// Restarts the sequence from `seed` (the state before the first value).
void crt_srand(std::uint32_t seed);
