#pragma once
// Deterministic pseudo-random numbers for the generators: an integer hash, so the same
// seed gives the same picture on every build and every compiler (no std distributions).

#include <cstdint>

namespace art {

// A well-mixed 32-bit hash of up to three integers and a seed.
inline std::uint32_t Hash(std::uint32_t seed, std::int32_t a, std::int32_t b = 0,
                          std::int32_t c = 0) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ seed;
    for (std::uint32_t v : {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                            static_cast<std::uint32_t>(c)}) {
        h += v;
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        h ^= h >> 31;
    }
    return static_cast<std::uint32_t>(h >> 16);
}

// Hash mapped to [0, 1).
inline float Hash01(std::uint32_t seed, std::int32_t a, std::int32_t b = 0, std::int32_t c = 0) {
    return static_cast<float>(Hash(seed, a, b, c) >> 8) * (1.0f / 16777216.0f);
}

// A small sequential generator for places that draw many numbers in order.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : m_seed(seed) {}
    std::uint32_t next() { return Hash(m_seed, static_cast<std::int32_t>(m_counter++)); }
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<std::uint32_t>(n)) : 0; }

private:
    std::uint32_t m_seed;
    std::uint32_t m_counter = 0;
};

}  // namespace art
