// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A unit's animation: its sentences appear one by one, each with its page's
// picture, while the narration speaks them. The frames are drawn here; ffmpeg
// only encodes them with the narration.

#include "tools/demobook/job_pool.h"
#include "tools/demobook/narration.h"
#include "tools/demobook/scene.h"

#include <QDir>
#include <QString>
#include <optional>
#include <vector>

namespace norvel::demo {

struct VideoLine {
    QString text;
    Scene scene;
};

struct PreparedVideo {
    Job encode;     // ffmpeg, writing the MP4
    double seconds; // its length
};

// Draws the frames into `work` with the narration `spoken` (whose sentences
// are the lines, in order); nullopt when a file cannot be written.
std::optional<PreparedVideo> prepareUnitVideo(int unit, const std::vector<VideoLine>& lines,
                                              const Recording& spoken, const QDir& work,
                                              const QString& mp4);

} // namespace norvel::demo
