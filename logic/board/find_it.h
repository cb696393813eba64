// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The find-it game's arithmetic: the program's one pseudo-random sequence, the
// choice of the target sentence and of the praise sound.

#include <cstdint>

namespace norvel::findit {

// One 32-bit state for the whole run, 1 at start and never reseeded, so the
// same actions in every run choose the same targets and praise sounds.
class PseudoRandom {
public:
    explicit PseudoRandom(std::uint32_t state = 1) : m_state(state) {}
    // state = state * 214013 + 2531011 (mod 2^32); r = (state >> 16) & 0x7FFF
    int next();
    std::uint32_t state() const { return m_state; }

private:
    std::uint32_t m_state;
};

// The program's sequence, shared by the target choice and the praise choice.
PseudoRandom& programRandom();

// r * count / 32767.0, truncated; the one value r = 32767 takes the last
// hotspot (count - 1). Returns -1 for count <= 0: there is nothing to ask.
int targetIndex(int r, int count);

// 152.0 - 2.0 * r / 32767.0, truncated: 152 for r = 0, 151 up to 16383, else 150.
int praiseSoundId(int r);

} // namespace norvel::findit
