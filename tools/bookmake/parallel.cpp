// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/parallel.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <thread>
#include <vector>

namespace norvel::bookmake {

namespace {

// The cores this process may run on: a machine's share given to it (taskset,
// a container's CPU set) is all its threads would get.
int cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

void parallelFor(int count, int threads, const std::function<void(int item, int worker)>& job,
                 const std::function<bool(int worker)>& idle) {
    if (threads <= 0)
        threads = cores();
    threads = std::clamp(threads, 1, std::max(count, 1));
    std::atomic<int> next{0};
    auto work = [&](int worker) {
        for (int item = next++; item < count; item = next++)
            job(item, worker);
        while (idle && idle(worker)) {
        }
    };
    std::vector<std::thread> pool;
    for (int w = 1; w < threads; ++w)
        pool.emplace_back(work, w);
    work(0);
    for (std::thread& t : pool)
        t.join();
}

} // namespace norvel::bookmake
