// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs external programs (espeak-ng, ffmpeg) and painting work several at a time.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace norvel::demo {

struct Job {
    QString program;
    QStringList arguments;
};

// Runs every job, at most `parallel` at once. Returns false (after all have
// ended) when any could not start or exited with a non-zero code; the first
// failure is described in `failure`.
bool runJobs(const std::vector<Job>& jobs, int parallel, QString* failure);

// Calls body(0) ... body(count - 1), at most `parallel` at once.
void parallelFor(int count, int parallel, const std::function<void(int)>& body);

} // namespace norvel::demo
