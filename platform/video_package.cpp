// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/video_package.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace norvel::video {

namespace {

MapFunction g_map = nullptr;

// Another copy on the same content folder may be toggling the package or
// playing it: its lock is given a moment before the package counts as held.
bool lockExclusively(int fd) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kLockWaitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

bool PackageHold::take(const char* path) {
    release();
    if (path == nullptr)
        return false;
    m_fd.reset(::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (m_fd && ::flock(m_fd.get(), LOCK_SH | LOCK_NB) != 0)
        release();
    return held();
}

void PackageHold::release() {
    m_fd.reset();
}

void setMapFunctionForTest(MapFunction map) {
    g_map = map;
}

ToggleResult toggleVideoPackage(const char* path, VideoPackageState state) {
    if (path == nullptr)
        return ToggleResult::NotFound;
    // Closing the descriptor drops the lock on every way out. O_NONBLOCK: a
    // FIFO or device put in place of a package must not hang the open.
    const UniqueFd file(::open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!file)
        return errno == ENOENT ? ToggleResult::Missing : ToggleResult::NotFound;
    if (!lockExclusively(file.get()))
        return ToggleResult::NotFound;

    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return ToggleResult::MappingFailed;
    const std::int64_t length = st.st_size;
    if (length < static_cast<std::int64_t>(kHeadLength))
        return ToggleResult::Done;

    MapFunction map = g_map != nullptr ? g_map : &::mmap;
    void* view = map(nullptr, kHeadLength, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
    if (view == MAP_FAILED) {
        // Running out of address space is the view's failure; a file that the
        // kernel refuses to map at all is the mapping's.
        return errno == ENOMEM || errno == EAGAIN ? ToggleResult::ViewFailed
                                                  : ToggleResult::MappingFailed;
    }

    if (rewriteHead(static_cast<std::uint8_t*>(view), state))
        ::msync(view, kHeadLength, MS_SYNC);
    ::munmap(view, kHeadLength);
    return ToggleResult::Done;
}

} // namespace norvel::video
