// espeak-ng reading a text into memory. The library keeps one global state and
// is not reentrant, so every call holds one lock from voice choice to last sample.

#include "book_audio.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace norvel::bookaudio {

namespace {

enum class EngineState { NotStarted, Ready, Broken };

std::mutex engineLock;
EngineState engineState = EngineState::NotStarted;
int engineRate = 0;
std::string currentVoice;
std::vector<float>* sink = nullptr; // the samples of the call holding the lock

int collect(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && sink) {
        for (int i = 0; i < count; ++i)
            sink->push_back(static_cast<float>(wav[i]) / 32768.0f);
    }
    return 0; // go on
}

// The make command's language names to espeak-ng's voices: Mandarin reads the
// Latin words of a mixed page as English.
const char* voiceFor(const std::string& lang) {
    return lang == "chi_sim+eng" || lang == "chi_sim" ? "cmn" : "en";
}

bool startEngine() {
    if (engineState == EngineState::NotStarted) {
        engineRate =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        engineState = engineRate > 0 ? EngineState::Ready : EngineState::Broken;
        if (engineState == EngineState::Ready)
            espeak_SetSynthCallback(collect);
    }
    return engineState == EngineState::Ready;
}

} // namespace

Pcm synthesize(const std::string& text, const std::string& lang) {
    std::lock_guard lock(engineLock);
    Pcm out;
    if (!startEngine())
        return out;
    out.rate = engineRate;
    const char* voice = voiceFor(lang);
    if (currentVoice != voice) {
        if (espeak_SetVoiceByName(voice) != EE_OK)
            return out;
        currentVoice = voice;
    }
    if (text.empty())
        return out;
    sink = &out.samples;
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 nullptr);
    espeak_Synchronize();
    sink = nullptr;
    return out;
}

} // namespace norvel::bookaudio
