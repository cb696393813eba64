// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/large_stack.h"

#include <pthread.h>

namespace norvel {

namespace {

void* runWork(void* arg) {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
}

} // namespace

bool runWithStack(std::size_t stackBytes, const std::function<void()>& work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    pthread_t thread;
    // A stack size the system rejects, such as one below its minimum, short-circuits the creation,
    // so `work` never runs.
    bool started =
        pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
        pthread_create(&thread, &attr, runWork, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attr);
    // The thread reads the caller's `work` by address, so it must end before this function
    // returns.
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

} // namespace norvel
