// SPDX-License-Identifier: GPL-3.0-or-later
// espeak-ng reading a text, through norvel-speak: one fresh process per
// reading (see speak_main.cpp), so the samples depend on the text and the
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
#include <mutex>
#include <spawn.h>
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

std::vector<char> runHelper(const std::string& helper, const std::string& text, const char* voice,
                            bool& ok) {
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
    char buffer[1 << 16];
    while (true) {
        const ssize_t got = read(readEnd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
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
