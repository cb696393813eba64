// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toggle as the windows use it: a failure is told to the user and ends
// the process with exit code 1, the package's bytes unchanged.

#include "platform/video_package.h"

class QWidget;

namespace norvel::video {

// `owner` owns the failure message; null when the caller's window is gone.
void SetVideoPackageState(const char* path, VideoPackageState state, QWidget* owner);

// Every package of the video package list (the six unit packages), in order.
// A package that is not there and that this run never made playable is
// passed over silently.
void StoreVideoPackages(QWidget* owner);

} // namespace norvel::video
