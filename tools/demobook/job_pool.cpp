#include "tools/demobook/job_pool.h"

#include <QProcess>
#include <atomic>
#include <mutex>
#include <thread>

namespace norvel::demo {

bool runJobs(const std::vector<Job>& jobs, int parallel, QString* failure) {
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    bool ok = true;
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(jobs[i].program, jobs[i].arguments);
            const bool finished = process.waitForStarted(-1) && process.waitForFinished(-1);
            if (!finished || process.exitStatus() != QProcess::NormalExit ||
                process.exitCode() != 0) {
                const std::lock_guard<std::mutex> guard(failureLock);
                if (ok && failure) {
                    *failure = jobs[i].program + QLatin1Char(' ') +
                               jobs[i].arguments.join(QLatin1Char(' '));
                }
                ok = false;
            }
        }
    };
    std::vector<std::thread> threads;
    const int count = parallel < 1 ? 1 : parallel;
    for (int t = 0; t < count; ++t) {
        threads.emplace_back(worker);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    return ok;
}

} // namespace norvel::demo
