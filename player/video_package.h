#pragma once
// Switching a unit video package in place between its stored and playable
// states (see video_package_format.h for the layout). Only the head of the
// package, byte 0 and the run after it, is mapped and rewritten
// (video_package_head.h), so the time taken does not depend on the package's
// size.

#include "player/video_package_head.h"

#include <cstddef>
#include <sys/types.h>

namespace norvel::video {

enum class ToggleResult {
    Done,          // the package is in the wanted state, or was left as it is
    NotFound,      // cannot be opened for writing, or another holder has it locked
    MappingFailed, // the file cannot be memory-mapped (not a regular file, or refused)
    ViewFailed,    // no address space for the view
};

// Opens the package without following a symbolic link, takes an exclusive
// lock (failing at once if another holder has one), maps its head read-write
// and changes the marker and the run when the package is not already in
// `state`. A package shorter than the head, and a head that reads as UTF-16
// text, are left untouched. On every result other than Done no byte changed.
ToggleResult toggleVideoPackage(const char* path, VideoPackageState state);

// Test seam: the mmap the toggle calls. Null puts ::mmap back.
using MapFunction = void* (*)(void* addr, std::size_t length, int prot, int flags, int fd,
                              off_t offset);
void setMapFunctionForTest(MapFunction map);

} // namespace norvel::video
