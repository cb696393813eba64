// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exit_signals.h"

#include "posix/unique_fd.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace norvel {

namespace {

// Both loops over this list use the index into g_previous too, so position i there holds the old
// action of kSignals[i].
constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; the write end is all the handler touches.
UniqueFd g_readEnd;
UniqueFd g_writeEnd;
struct sigaction g_previous[kSignals.size()];

void onSignal(int signalNumber) {
    // The handler can run between a failed call and the interrupted code's look at errno, so the
    // write's own errno must not show through.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds enough wake-ups: losing this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd.get(), &byte, 1);
    errno = saved;
}

} // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent) {}

ExitSignals::~ExitSignals() {
    if (!installed())
        return;
    // Handlers go back before the pipe closes; otherwise a late signal would write to a closed
    // descriptor, or to another file given the same number.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    // The notifier watches the read end, so it goes before that descriptor is closed.
    delete m_notifier;
    m_notifier = nullptr;
    g_writeEnd.reset();
    g_readEnd.reset();
}

bool ExitSignals::install() {
    // The pipe and the saved actions are shared by the whole process. A second install would save
    // onSignal itself as the previous handler.
    if (installed() || g_readEnd)
        return false;
    int ends[2];
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and drain stops at an
    // empty one.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // Both ends are in place before the first handler is, since a signal may arrive at once.
    g_readEnd.reset(ends[0]);
    g_writeEnd.reset(ends[1]);
    m_notifier = new QSocketNotifier(g_readEnd.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitSignals::drain);

    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and waits in the libraries go on as if nothing happened.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    return true;
}

bool ExitSignals::sleepUnlessEnded(int ms) {
    if (!installed()) {
        ::usleep(static_cast<useconds_t>(ms) * 1000);
        return false;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative: from 1.9 s to 2.1 s gives 1000 - 800 = 200 ms.
        const long long spent =
            (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1'000'000;
        if (spent >= ms)
            return false;
        pollfd wake{g_readEnd.get(), POLLIN, 0};
        const int ready = ::poll(&wake, 1, static_cast<int>(ms - spent));
        if (ready > 0) {
            drain();
            return true;
        }
        // SA_RESTART does not resume poll. After EINTR the loop waits only for the time left, and
        // finds the byte if the signal was one of ours.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

void ExitSignals::drain() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = ::read(g_readEnd.get(), bytes, sizeof bytes);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            emit received(bytes[i]);
    }
}

} // namespace norvel

#include "moc_exit_signals.cpp"
