#include "platform/single_instance.h"

#include "platform/unique_fd.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel {

namespace {

// $XDG_RUNTIME_DIR is only trusted when it is an absolute path to a directory
// of ours that nobody else may write into.
int openRuntimeDir(const std::string& dir) {
    if (dir.empty() || dir.front() != '/')
        return -1;
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return -1;
    return fd.release();
}

// The fallback folder sits in a shared, world-writable place, so it is opened
// without following links and taken only when it is ours with mode 0700;
// anything else there (another user's folder, a link, a file) is refused.
int openFallbackDir(const std::string& path) {
    const bool created = ::mkdir(path.c_str(), 0700) == 0;
    if (!created && errno != EEXIST)
        return -1;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return -1;
    if ((st.st_mode & 07777) != 0700) {
        // A restrictive umask may have narrowed the folder we just made.
        if (!created || ::fchmod(fd.get(), 0700) != 0)
            return -1;
    }
    return fd.release();
}

} // namespace

std::string fallbackLockFolder(const std::string& base) {
    return base + "/norvel-" + std::to_string(::geteuid());
}

SingleInstanceLock::~SingleInstanceLock() {
    release();
}

void SingleInstanceLock::release() {
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor drops the lock
    m_fd = -1;
}

InstanceGuard SingleInstanceLock::acquire() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return acquireIn(runtime ? runtime : "", "/tmp");
}

InstanceGuard SingleInstanceLock::acquireIn(const std::string& runtimeDir,
                                            const std::string& fallbackBase,
                                            const std::string& name) {
    release();
    m_folder = runtimeDir;
    int dirFd = openRuntimeDir(runtimeDir);
    if (dirFd < 0) {
        m_folder = fallbackLockFolder(fallbackBase);
        dirFd = openFallbackDir(m_folder);
    }
    UniqueFd dir(dirFd);
    if (dir.get() < 0)
        return InstanceGuard::Unavailable;
    // O_NONBLOCK: a FIFO planted under the name must not hang the start.
    UniqueFd file(::openat(dir.get(), name.c_str(),
                           O_CREAT | O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return InstanceGuard::Unavailable;
    // A narrow umask may have left the new file unreadable for the next start.
    if ((st.st_mode & 07777) != 0600 && st.st_uid == ::geteuid())
        ::fchmod(file.get(), 0600);
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? InstanceGuard::AlreadyRunning : InstanceGuard::Unavailable;
    m_fd = file.release();
    return InstanceGuard::Acquired;
}

} // namespace norvel
