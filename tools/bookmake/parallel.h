// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs work items on a few threads. Items are taken in order but finish in
// any order, so each item writes only its own slot of the result.

#include <functional>

namespace norvel::bookmake {

// Calls job(item, worker) for item 0 .. count-1; worker is 0 .. threads-1 and
// names the thread, so a job can keep one engine per thread. 0 threads: one per
// core the process may run on.
// A worker that finds no item left calls idle(worker), when given, until it
// returns false: the time to help with the items still running.
void parallelFor(int count, int threads, const std::function<void(int item, int worker)>& job,
                 const std::function<bool(int worker)>& idle = {});

} // namespace norvel::bookmake
