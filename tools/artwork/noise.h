// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Deterministic noise for the painted textures: the same seed gives the same
// pixels on every build, whatever the standard library's distributions do.

#include <cstdint>

namespace norvel::art {

class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next();
    // [0, 1)
    double unit() { return (next() >> 8) * (1.0 / 16777216.0); }
    double range(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint32_t m_state;
};

// Smooth value noise in [0, 1] on an integer lattice hashed with the seed.
double valueNoise(double x, double y, std::uint32_t seed);
// Sum of octaves of valueNoise, in [0, 1].
double fractalNoise(double x, double y, std::uint32_t seed, int octaves);

} // namespace norvel::art
