// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace norvel::bookmake {

void parallelFor(int count, int threads, const std::function<void(int item, int worker)>& job,
                 const std::function<bool(int worker)>& idle) {
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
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
