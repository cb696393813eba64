// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/unique_fd.h"

#include <unistd.h>

namespace norvel {

void UniqueFd::reset(int fd) {
    // Zero is a valid descriptor; only negative means none held.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool UniqueFd::close() {
    // Emptied first, so the destructor never closes it again.
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

} // namespace norvel
