// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/artwork/noise.h"

#include <cmath>

namespace norvel::art {

// Zero would map to zero for good, which is why the constructor replaces a zero seed; from any
// other state these shifts do not reach zero.
std::uint32_t Random::next() {
    // xorshift32
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

namespace {

// Coordinates are cast to unsigned so that negative ones and overflowing products wrap in a
// defined way.
std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 0x27d4eb2du) ^
                      (static_cast<std::uint32_t>(y) * 0x165667b1u);
    h ^= h >> 15;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

// The top 24 bits over 2^24 - 1, so both 0 and 1 can occur, unlike Random::unit.
double lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return (hash(x, y, seed) >> 8) * (1.0 / 16777215.0);
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
double smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

double valueNoise(double x, double y, std::uint32_t seed) {
    // Floor, not truncation: x = -0.25 lies in cell -1 at fraction 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double a = lattice(ix, iy, seed);
    const double b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed);
    const double d = lattice(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Needs at least one octave, as the sum is divided by the total weight: three octaves weigh 1 +
// 0.5 + 0.25 = 1.75.
double fractalNoise(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0;
    double weight = 1;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 7919u);
        total += weight;
        weight *= 0.5;
        x *= 2;
        y *= 2;
    }
    return sum / total;
}

} // namespace norvel::art
