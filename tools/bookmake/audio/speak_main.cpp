// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-speak VOICE TEXT: espeak-ng reading TEXT in VOICE, written to standard
// output as the rate (a native int) and then native 16-bit samples. Every
// reading starts from a freshly set up engine: espeak-ng keeps one global
// state that is not reentrant and that carries over from one reading to the
// next.
//
// norvel-speak --serve VOICE: the engine set up once in VOICE, and every
// reading asked for on standard input, a datagram socket, read by a fork of
// that set-up process, so that each starts from the very state a fresh
// process would start from, without the program's loading and the engine's
// setting up. A request is the text, with two descriptors: where the reading
// goes, as above, and where one byte says it was read to the end.

#include <espeak-ng/speak_lib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Far longer than any sentence takes to read; a reader still busy after it
// is stuck.
constexpr unsigned kReaderSeconds = 120;

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t wrote = write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

int forward(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 &&
        !writeAll(STDOUT_FILENO, wav, sizeof(short) * static_cast<std::size_t>(count)))
        return 1; // the reader is gone: stop
    return 0;
}

// The engine set up, its rate; 0 when it cannot be.
int setUp(const char* voice) {
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0 || espeak_SetVoiceByName(voice) != EE_OK)
        return 0;
    return rate;
}

bool speak(int rate, const char* text) {
    if (!writeAll(STDOUT_FILENO, &rate, sizeof rate))
        return false;
    espeak_SetSynthCallback(forward);
    return espeak_Synth(text, std::strlen(text) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                        nullptr) == EE_OK &&
           espeak_Synchronize() == EE_OK;
}

// Longer texts do not pass as an argument either.
constexpr std::size_t kLongestText = 128 * 1024;

// The readers are collected as they end, so that their time counts as this
// process's children's.
void collect(int) {
    const int saved = errno;
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    errno = saved;
}

[[noreturn]] void serve(int rate) {
    struct sigaction action {};
    action.sa_handler = collect;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &action, nullptr);
    std::vector<char> text(kLongestText + 1);
    while (true) {
        iovec part{text.data(), kLongestText};
        alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(STDIN_FILENO, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            _exit(0); // the program is gone
        int fds[2] = {-1, -1};
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS &&
                c->cmsg_len == CMSG_LEN(2 * sizeof(int)))
                std::memcpy(fds, CMSG_DATA(c), sizeof fds);
        if (fds[0] >= 0 && fds[1] >= 0 && !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
            text[static_cast<std::size_t>(got)] = '\0';
            if (fork() == 0) {
                // A fork holds only this thread of the engine's: should a
                // reading ever wait for one of the others, it ends here and
                // the maker reads the text in a process of its own instead.
                alarm(kReaderSeconds);
                close(STDIN_FILENO);
                if (dup2(fds[0], STDOUT_FILENO) < 0)
                    _exit(1);
                const char done = 1;
                _exit(speak(rate, text.data()) && writeAll(fds[1], &done, 1) ? 0 : 1);
            }
        }
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const bool serving = std::strcmp(argv[1], "--serve") == 0;
    const int rate = setUp(serving ? argv[2] : argv[1]);
    if (rate <= 0)
        return 1;
    if (serving)
        serve(rate);
    // The engine's memory goes with the process; a leak check at exit would
    // only report the engine's own tables.
    _exit(speak(rate, argv[2]) ? 0 : 1);
}
