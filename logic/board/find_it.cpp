// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/board/find_it.h"

namespace norvel::findit {

int PseudoRandom::next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFFu);
}

PseudoRandom& programRandom() {
    static PseudoRandom sequence;
    return sequence;
}

int targetIndex(int r, int count) {
    if (count <= 0)
        return -1;
    int idx = static_cast<int>(static_cast<double>(r) * count / 32767.0);
    // r = 32767 would name the hotspot one past the last; the answer must exist.
    if (idx >= count)
        idx = count - 1;
    if (idx < 0)
        idx = 0;
    return idx;
}

int praiseSoundId(int r) {
    return static_cast<int>(152.0 - 2.0 * r / 32767.0);
}

} // namespace norvel::findit
