// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/job_pool.h"

#include <QProcess>
#include <atomic>
#include <mutex>
#include <thread>

namespace norvel::demo {

// Spreads numbered work over threads that draw the next index from one atomic counter, so each
// index is taken once and a slow item does not hold up the rest. The call returns after all
// threads are joined, which keeps the captured locals alive. runJobs uses it to start and await
// one process per index.
void parallelFor(int count, int parallel, const std::function<void(int)>& body) {
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next++; i < count; i = next++) {
            body(i);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < (parallel < 1 ? 1 : parallel); ++t) {
        threads.emplace_back(worker);
    }
    for (std::thread& t : threads) {
        t.join();
    }
}

bool runJobs(const std::vector<Job>& jobs, int parallel, QString* failure) {
    std::mutex failureLock;
    bool ok = true;
    parallelFor(static_cast<int>(jobs.size()), parallel, [&](int n) {
        const auto i = static_cast<std::size_t>(n);
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(jobs[i].program, jobs[i].arguments);
        // Waits without a time limit, so a program that hangs holds up the whole run.
        const bool finished = process.waitForStarted(-1) && process.waitForFinished(-1);
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            const std::lock_guard<std::mutex> guard(failureLock);
            // Keeps the failure that gets the lock first, which need not be the lowest index; the
            // remaining jobs still run.
            if (ok && failure) {
                *failure =
                    jobs[i].program + QLatin1Char(' ') + jobs[i].arguments.join(QLatin1Char(' '));
            }
            ok = false;
        }
    });
    return ok;
}

} // namespace norvel::demo
