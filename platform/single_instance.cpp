// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/single_instance.h"

#include "posix/unique_fd.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace norvel {

namespace {

// $XDG_RUNTIME_DIR is only trusted when it is an absolute path to a directory
// of ours that nobody else may write into.
UniqueFd openRuntimeDir(const std::string& dir) {
    if (dir.empty() || dir.front() != '/')
        return UniqueFd();
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return UniqueFd();
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return UniqueFd();
    return fd;
}

// A fallback folder may sit in a shared, world-writable place, so it is opened
// without following links and taken only when it is ours with mode 0700;
// anything else there (another user's folder, a link, a file) is refused.
UniqueFd openFallbackDir(const std::string& path) {
    const bool created = ::mkdir(path.c_str(), 0700) == 0;
    if (!created && errno != EEXIST)
        return UniqueFd();
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return UniqueFd();
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return UniqueFd();
    if ((st.st_mode & 07777) != 0700) {
        // A restrictive umask may have narrowed the folder we just made.
        if (!created || ::fchmod(fd.get(), 0700) != 0)
            return UniqueFd();
    }
    return fd;
}

// The user's cache folder as the XDG rules name it: $XDG_CACHE_HOME when it is
// an absolute path, else ~/.cache.
std::string userCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return cache;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = ::getpwuid(::geteuid());
        home = user ? user->pw_dir : nullptr;
    }
    return home && home[0] == '/' ? std::string(home) + "/.cache" : std::string();
}

} // namespace

std::string fallbackLockFolder(const std::string& base) {
    return base + "/norvel-" + std::to_string(::geteuid());
}

std::string cacheLockFolder(const std::string& cacheFolder) {
    return cacheFolder + "/norvel";
}

SingleInstanceLock::~SingleInstanceLock() {
    release();
}

void SingleInstanceLock::release() {
    m_fd.reset();
}

InstanceGuard SingleInstanceLock::acquire() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return acquireIn(runtime ? runtime : "", "/tmp", "gun", userCacheFolder());
}

InstanceGuard SingleInstanceLock::acquireIn(const std::string& runtimeDir,
                                            const std::string& fallbackBase,
                                            const std::string& name,
                                            const std::string& cacheFolder) {
    release();
    m_folder = runtimeDir;
    UniqueFd dir = openRuntimeDir(runtimeDir);
    if (!dir) {
        m_folder = fallbackLockFolder(fallbackBase);
        dir = openFallbackDir(m_folder);
    }
    // Someone else may have taken the shared folder's name first; the user's
    // own cache folder is out of their reach.
    if (!dir && !cacheFolder.empty() && cacheFolder.front() == '/') {
        ::mkdir(cacheFolder.c_str(), 0700); // the XDG rules' mode when it is missing
        m_folder = cacheLockFolder(cacheFolder);
        dir = openFallbackDir(m_folder);
    }
    if (!dir)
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
    m_fd = std::move(file);
    return InstanceGuard::Acquired;
}

} // namespace norvel
