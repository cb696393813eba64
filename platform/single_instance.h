// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running copy per user: an exclusive lock on a file named "gun" in the
// user's runtime folder (or a private folder of the user's when there is none). The lock lives as
// long as the open file, so it goes away by itself when the process ends, however it ends.

#include "posix/unique_fd.h"

#include <string>

namespace norvel {

enum class InstanceGuard {
    Acquired,       // this process is the one running copy
    AlreadyRunning, // another process holds the lock
    Unavailable,    // no trustworthy place for the lock file
};

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock "gun" in $XDG_RUNTIME_DIR when that is usable, otherwise
    // in the per-user folder /tmp/norvel-<uid>, otherwise in the folder
    // "norvel" of the user's cache folder ($XDG_CACHE_HOME or ~/.cache).
    InstanceGuard acquire();

    // The same with the places given: runtimeDir stands for $XDG_RUNTIME_DIR
    // (empty: not set), fallbackBase for /tmp, cacheFolder for the user's
    // cache folder (empty: none).
    InstanceGuard acquireIn(const std::string& runtimeDir, const std::string& fallbackBase,
                            const std::string& name = "gun", const std::string& cacheFolder = {});

    void release();
    bool held() const { return static_cast<bool>(m_fd); }
    // The folder the lock file was placed in by the last acquire (for tests).
    const std::string& folder() const { return m_folder; }

private:
    UniqueFd m_fd; // closing the last descriptor drops the lock
    std::string m_folder;
};

// The per-user fallback folder under base: "<base>/norvel-<uid>".
std::string fallbackLockFolder(const std::string& base);
// The last resort in the user's cache folder: "<cacheFolder>/norvel".
std::string cacheLockFolder(const std::string& cacheFolder);

} // namespace norvel
