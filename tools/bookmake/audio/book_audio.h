// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The book's sounds: decoding a teacher's page recording, splitting it into its
// sentences by aligning it with a synthesised reading, and finishing each
// sentence clip (trimmed, one loudness) as a 16-bit mono WAVE.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvel::bookaudio {

struct Pcm {
    int rate = 0;
    std::vector<float> samples; // mono, -1..1
};

// Any file libavformat opens (WAV/MP3/FLAC/OGG ...), mixed to mono at its own
// rate (48 kHz for a file above it), at most 30 minutes; nullopt + reason.
std::optional<Pcm> decodeFile(const std::string& path, std::string* error = nullptr);

// espeak-ng reading `text`; lang "eng" or "chi_sim+eng" (the make command's --lang values).
// Thread-safe: espeak-ng is not reentrant and carries state from one reading to
// the next, so each call reads in a fresh engine of its own (a child process),
// and the samples depend on `text` and `lang` alone. An empty text reads nothing.
Pcm synthesize(const std::string& text, const std::string& lang);

struct Segment {
    double start = 0, end = 0; // seconds in the recording
};

// Silent: nothing louder than a quiet room; NoSpeech: loud throughout, with
// nothing in it that stands out as speech.
enum class AlignProblem { None, Silent, NoSpeech, TooShort, Failed };

// Splits one page (or spread) recording into its sentences, in order: synthesise, MFCC,
// DTW, boundaries at sentence ends moved into the nearest silence. On a problem returns
// nullopt and says which.
std::optional<std::vector<Segment>> alignSentences(const Pcm& recording,
                                                   const std::vector<std::string>& sentences,
                                                   const std::string& lang, AlignProblem* problem);

// Trimmed of leading/trailing silence and normalised to one EBU R128 integrated loudness.
Pcm finishSentence(const Pcm& clip, double targetLufs = -20.0);

Pcm slice(const Pcm& pcm, Segment segment);

// RIFF/WAVE, 16-bit PCM mono at pcm.rate.
std::vector<std::uint8_t> wav16Mono(const Pcm& pcm);

} // namespace norvel::bookaudio
