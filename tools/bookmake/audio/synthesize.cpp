// espeak-ng reading a text into memory. The engine keeps one global state that
// is not reentrant, and that state carries over from one reading to the next:
// the same sentence comes out a little different depending on what was read
// before it. Each reading therefore runs in a child process of its own, started
// fresh, so the samples depend on the text and the language alone, whatever
// the order of the calls, and calls from many threads never share an engine.

#include "book_audio.h"

#include <espeak-ng/speak_lib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace norvel::bookaudio {

namespace {

int childOutput = -1; // the pipe's writing end, in the child only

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
    if (wav && count > 0 && !writeAll(childOutput, wav, sizeof(short) * count))
        return 1; // the parent is gone: stop
    return 0;
}

// The make command's language names to espeak-ng's voices: Mandarin reads the
// Latin words of a mixed page as English.
const char* voiceFor(const std::string& lang) {
    return lang == "chi_sim+eng" || lang == "chi_sim" ? "cmn" : "en";
}

// In the child: the rate, then the samples, down the pipe.
[[noreturn]] void readInChild(const std::string& text, const char* voice, int fd) {
    childOutput = fd;
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0 || espeak_SetVoiceByName(voice) != EE_OK || !writeAll(fd, &rate, sizeof rate))
        _exit(1);
    espeak_SetSynthCallback(forward);
    const bool spoke = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                    espeakCHARS_UTF8, nullptr, nullptr) == EE_OK &&
                       espeak_Synchronize() == EE_OK;
    _exit(spoke ? 0 : 1);
}

} // namespace

Pcm synthesize(const std::string& text, const std::string& lang) {
    Pcm out;
    if (text.empty())
        return out;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return out;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        readInChild(text, voiceFor(lang), fds[1]);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return out;
    }
    std::vector<char> bytes;
    char buffer[1 << 16];
    while (true) {
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int rate = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.size() < sizeof rate)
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

} // namespace norvel::bookaudio
