// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-speak VOICE TEXT: espeak-ng reading TEXT in VOICE, written to standard
// output as the rate (a native int) and then native 16-bit samples. The make
// command starts one per reading: espeak-ng keeps one global state that is
// not reentrant and that carries over from one reading to the next, and a
// fresh process is the one way to read every sentence from the same start.

#include <espeak-ng/speak_lib.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

bool writeAll(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t wrote = write(STDOUT_FILENO, bytes, size);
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
    if (wav && count > 0 && !writeAll(wav, sizeof(short) * static_cast<std::size_t>(count)))
        return 1; // the reader is gone: stop
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0 || espeak_SetVoiceByName(argv[1]) != EE_OK || !writeAll(&rate, sizeof rate))
        return 1;
    espeak_SetSynthCallback(forward);
    const bool spoke = espeak_Synth(argv[2], std::strlen(argv[2]) + 1, 0, POS_CHARACTER, 0,
                                    espeakCHARS_UTF8, nullptr, nullptr) == EE_OK &&
                       espeak_Synchronize() == EE_OK;
    // The engine's memory goes with the process; a leak check at exit would
    // only report the engine's own tables.
    _exit(spoke ? 0 : 1);
}
