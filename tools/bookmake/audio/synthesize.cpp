// SPDX-License-Identifier: GPL-3.0-or-later
// espeak-ng reading a text, through norvel-speak: every reading in an engine
// of its own, just set up (see speak_main.cpp: a fork of the helper serving the
// voice, or a process of its own), so the samples depend on the text and the
// language alone, whatever the order of the calls, and calls from many threads
// never share an engine. posix_spawn, unlike fork, is safe in a process whose
// other threads are busy.

#include "tools/bookmake/audio/book_audio.h"

#include "logic/book/text_encoding.h"

#include "posix/unique_fd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace norvel::bookaudio {

namespace {

// Each sentence is read in its own language: a Chinese sentence by the
// Mandarin voice, an English one by the English voice in every mode (the
// Mandarin voice reads English too slowly and too evenly to align with).
const char* voiceFor(const std::string& text, const std::string& lang) {
    const bool chinese = lang == "chi_sim+eng" || lang == "chi_sim";
    return chinese && hasHan(text) ? "cmn" : "en";
}

// The folder of the running program, from the link the kernel keeps (links
// resolved); empty when it cannot tell.
std::string ownFolder() {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const std::string path(self, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

// Everything up to the end of file.
std::vector<char> readAll(int fd) {
    std::vector<char> bytes;
    char buffer[1 << 16];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

// The helper serving one voice (norvel-speak --serve, see speak_main.cpp),
// started at the first reading in that voice and shared by every thread; it
// ends when the program does, as its end of the socket closes (the servers
// are never destroyed, so a thread still reading at the exit finds its own).
class Server {
public:
    Server(const std::string& helper, const char* voice) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        UniqueFd ours(ends[0]);
        const UniqueFd theirs(ends[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDIN_FILENO);
        // It keeps no pipe of the program's open: a reader of its output
        // sees the end when the program ends.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::string name = "norvel-speak", serve = "--serve", voiceArg = voice;
        char* args[] = {name.data(), serve.data(), voiceArg.data(), nullptr};
        if (posix_spawn(&m_child, helper.c_str(), &actions, nullptr, args, environ) == 0)
            m_socket = std::move(ours);
        else
            m_child = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    // The reading's bytes and whether it was read to the end; nullopt when
    // the server cannot be asked (it did not start, or has gone).
    std::optional<std::vector<char>> read(const std::string& text, bool& ok) {
        ok = false;
        if (m_gone)
            return std::nullopt;
        int out[2], done[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return std::nullopt;
        const UniqueFd outRead(out[0]);
        UniqueFd outWrite(out[1]);
        if (pipe2(done, O_CLOEXEC) != 0)
            return std::nullopt;
        const UniqueFd doneRead(done[0]);
        UniqueFd doneWrite(done[1]);
        iovec part{const_cast<char*>(text.data()), text.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(2 * sizeof(int));
        const int fds[2] = {outWrite.get(), doneWrite.get()};
        std::memcpy(CMSG_DATA(c), fds, sizeof fds);
        ssize_t sent = -1;
        do
            sent = sendmsg(m_socket.get(), &message, MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        // The reader's copies alone keep the pipes open now.
        outWrite.reset();
        doneWrite.reset();
        if (sent != static_cast<ssize_t>(text.size())) {
            // Its end of the socket closed as it ended: it is collected. Any
            // other fault (no memory for the message) leaves it serving.
            const bool ended = sent < 0 && (errno == EPIPE || errno == ECONNRESET ||
                                            errno == ENOTCONN || errno == EBADF);
            if (ended && !m_gone.exchange(true) && m_child > 0)
                while (waitpid(m_child, nullptr, 0) < 0 && errno == EINTR) {
                }
            return std::nullopt;
        }
        std::vector<char> bytes = readAll(outRead.get());
        ok = readAll(doneRead.get()).size() == 1;
        return bytes;
    }

private:
    UniqueFd m_socket;
    pid_t m_child = -1;
    std::atomic<bool> m_gone{false};
};

// A text no longer than an argument may be (with its end) goes to the server.
constexpr std::size_t kLongestServed = 128 * 1024 - 1;

std::vector<char> runHelper(const std::string& helper, const std::string& text, const char* voice,
                            bool& ok) {
    static std::mutex serversLock;
    static auto* servers = new std::map<std::string, std::unique_ptr<Server>>;
    if (text.size() <= kLongestServed) {
        Server* server = nullptr;
        {
            const std::lock_guard lock(serversLock);
            auto& slot = (*servers)[voice];
            if (!slot)
                slot = std::make_unique<Server>(helper, voice);
            server = slot.get();
        }
        // A reading the server could not finish is read by a process of its own.
        if (auto bytes = server->read(text, ok); bytes && ok)
            return std::move(*bytes);
    }
    std::vector<char> bytes;
    ok = false;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return bytes;
    const UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    std::string voiceArg = voice, textArg = text, name = "norvel-speak";
    char* args[] = {name.data(), voiceArg.data(), textArg.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, helper.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.reset(); // the child's copy alone keeps the pipe open: its end is our end of file
    if (spawned != 0)
        return bytes;
    bytes = readAll(readEnd.get());
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return bytes;
}

} // namespace

std::string speechHelperPath() {
    const std::string folder = ownFolder();
    return folder.empty() ? std::string() : folder + NORVEL_HELPERS_FROM_BIN "/norvel-speak";
}

bool speechHelperFound() {
    static const bool found = [] {
        const std::string helper = speechHelperPath();
        return !helper.empty() && access(helper.c_str(), X_OK) == 0;
    }();
    return found;
}

namespace {

Pcm readAloud(const std::string& text, const char* voice) {
    Pcm out;
    if (text.empty() || !speechHelperFound())
        return out;
    static const std::string helper = speechHelperPath();
    bool ok = false;
    const auto bytes = runHelper(helper, text, voice, ok);
    int rate = 0;
    if (!ok || bytes.size() < sizeof rate)
        return out;
    std::memcpy(&rate, bytes.data(), sizeof rate);
    out.rate = rate;
    const std::size_t count = (bytes.size() - sizeof rate) / sizeof(short);
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        short sample;
        std::memcpy(&sample, bytes.data() + sizeof rate + i * sizeof(short), sizeof sample);
        out.samples[i] = static_cast<float>(sample) / 32768.0f;
    }
    return out;
}

// The kept readings, by voice and text; each knows the cache it belongs to.
struct Kept {
    std::shared_future<Pcm> reading;
    const ReadingCache* owner;
};
std::mutex keptLock;
std::map<std::pair<std::string, std::string>, Kept> kept;
thread_local ReadingCache* threadCache = nullptr;

// A reading of the text in the voice, from memory where one is kept; kept
// for `owner` when given and not kept yet. A reading that failed (the helper
// could not start) is not kept, so the next asks again.
Pcm reading(const std::string& text, const char* voice, const ReadingCache* owner) {
    if (text.empty())
        return {};
    std::pair<std::string, std::string> key(voice, text);
    std::shared_future<Pcm> known;
    std::promise<Pcm> made;
    {
        const std::lock_guard lock(keptLock);
        if (const auto it = kept.find(key); it != kept.end())
            known = it->second.reading;
        else if (owner)
            kept.emplace(key, Kept{made.get_future().share(), owner});
    }
    if (known.valid())
        return known.get();
    if (!owner)
        return readAloud(text, voice);
    Pcm pcm;
    try {
        pcm = readAloud(text, voice);
    } catch (...) {
        made.set_exception(std::current_exception());
        const std::lock_guard lock(keptLock);
        kept.erase(key);
        throw;
    }
    made.set_value(pcm);
    if (pcm.rate <= 0) {
        const std::lock_guard lock(keptLock);
        kept.erase(key);
    }
    return pcm;
}

} // namespace

Pcm synthesize(const std::string& text, const std::string& lang) {
    return reading(text, voiceFor(text, lang), threadCache);
}

ReadingCache::ReadingCache() : m_outer(threadCache) {
    threadCache = this;
}

ReadingCache::~ReadingCache() {
    threadCache = m_outer;
    const std::lock_guard lock(keptLock);
    std::erase_if(kept, [this](const auto& entry) { return entry.second.owner == this; });
}

void ReadingCache::prefetch(const std::vector<std::string>& texts, const std::string& lang) {
    // Each reading is a process of its own, so a few run at once.
    constexpr std::size_t together = 8;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k = next++; k < texts.size(); k = next++)
            reading(texts[k], voiceFor(texts[k], lang), this);
    };
    std::vector<std::thread> readers;
    for (std::size_t t = 1; t < std::min(together, texts.size()); ++t)
        readers.emplace_back(work);
    work();
    for (std::thread& t : readers)
        t.join();
}

} // namespace norvel::bookaudio
