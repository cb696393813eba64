// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Switching a unit video package in place between its stored and playable
// states (see video_package_format.h for the layout). Only the head of the
// package, byte 0 and the run after it, is mapped and rewritten
// (video_package_head.h), so the time taken does not depend on the package's
// size.

#include "logic/package/video_package_head.h"
#include "posix/unique_fd.h"

#include <cstddef>
#include <sys/types.h>

namespace norvel::video {

enum class ToggleResult {
    Done,          // the package is in the wanted state, or was left as it is
    Missing,       // there is no file at the path
    NotFound,      // cannot be opened for writing, or another holder keeps it locked
    MappingFailed, // the file cannot be memory-mapped (not a regular file, or refused)
    ViewFailed,    // no address space for the view
};

// Opens the package without following a symbolic link, takes an exclusive
// lock (waiting up to kLockWaitMs while another holder has one: another
// copy's toggle or player), maps its head read-write
// and changes the marker and the run when the package is not already in
// `state`. A package shorter than the head, and a head that reads as UTF-16
// text, are left untouched. On every result other than Done no byte changed.
ToggleResult toggleVideoPackage(const char* path, VideoPackageState state);

inline constexpr int kLockWaitMs = 1000;

// A shared lock on a package while a player of ours has it open, so that
// another copy's toggle finds the package held and leaves it alone. Our own
// toggle needs the exclusive lock too: the player lets go before it runs.
class PackageHold {
public:
    // Lets go of any package held so far, then holds `path`; false when it
    // cannot be opened or another holder has it locked exclusively.
    bool take(const char* path);
    void release();
    bool held() const { return static_cast<bool>(m_fd); }

private:
    UniqueFd m_fd;
};

// Test seam: the mmap the toggle calls. Null puts ::mmap back.
using MapFunction = void* (*)(void* addr, std::size_t length, int prot, int flags, int fd,
                              off_t offset);
void setMapFunctionForTest(MapFunction map);

} // namespace norvel::video
