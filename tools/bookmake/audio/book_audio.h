// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The book's sounds: decoding a teacher's page recording, splitting it into its
// sentences by aligning it with a synthesised reading, and finishing each
// sentence clip (trimmed, one loudness) as a 16-bit mono WAVE.

#include "speech/pcm.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvel::bookaudio {

// Any file libavformat opens (WAV/MP3/FLAC/OGG ...), mixed to mono at its own
// rate (48 kHz for a file above it), at most 30 minutes; nullopt + reason.
std::optional<Pcm> decodeFile(const std::string& path, std::string* error = nullptr);

// The program that does the reading for synthesize, norvel-speak: found in
// libexec/norvel/ beside the running program's bin/ (the same place relative to
// it in the build tree), never anywhere else. Found: it is there and may be run.
// Without it nothing can be synthesised, and so no recording aligned.
std::string speechHelperPath();
bool speechHelperFound();

// espeak-ng reading `text`; lang is the make command's --lang. A text with Han
// characters is read by the Mandarin voice where lang has chi_sim, any other
// by the English voice.
// Thread-safe: espeak-ng is not reentrant and carries state from one reading to
// the next, so each call reads in a fresh engine of its own (a child process),
// and the samples depend on `text` and `lang` alone. An empty text reads nothing.
Pcm synthesize(const std::string& text, const std::string& lang);

// Readings made once for a while: as long as a cache lives, every reading
// it has made (prefetch, or synthesize on the thread that made the cache) is
// given from memory to synthesize on any thread for the same text in the same
// voice, the same samples as a new reading would give. The make keeps one per
// spread: its sentences are read for the alignment, again for every other
// order it tries, and once more where a sentence's cut is not used.
class ReadingCache {
public:
    ReadingCache();
    ~ReadingCache();
    ReadingCache(const ReadingCache&) = delete;
    ReadingCache& operator=(const ReadingCache&) = delete;

    // Reads the texts not read yet, a few at once, and returns when all are there.
    void prefetch(const std::vector<std::string>& texts, const std::string& lang);

private:
    ReadingCache* m_outer; // the cache this thread kept its readings in before
};

struct Segment {
    double start = 0, end = 0; // seconds in the recording
    // How long the sentence's text takes at the reader's pace over the page
    // (the synthesised reading scaled to the recording); 0 when not known.
    // A cut much longer or shorter than this holds another sentence's sound.
    double predicted = 0;
    // How much more the cut is like its own sentence's reading in order than
    // like that reading backwards (the warping's cost per step in order over
    // the cost reversed): well under 1 when the cut holds its sentence, about
    // 1 when it holds another text, noise or a cough, whatever the voice.
    // 0 when not known (a silent cut).
    double contrast = 0;
};

// A cut whose contrast is above this is not clearly its own sentence's.
inline constexpr double kDoubtfulContrast = 0.95;
inline bool alignsPoorly(const Segment& cut) {
    return cut.contrast > kDoubtfulContrast;
}

// Silent: nothing louder than a quiet room; NoSpeech: loud throughout, with
// nothing in it that stands out as speech.
enum class AlignProblem { None, Silent, NoSpeech, TooShort, Failed };

// Splits one page (or spread) recording into its sentences, in order: synthesise, MFCC,
// DTW, boundaries at sentence ends moved into the nearest silence. On a problem returns
// nullopt and says which.
// `cost`, when given, receives how unlike the recording and the reading of
// the sentences in this order are (per frame; compare it only between orders
// of one page's sentences).
std::optional<std::vector<Segment>> alignSentences(const Pcm& recording,
                                                   const std::vector<std::string>& sentences,
                                                   const std::string& lang, AlignProblem* problem,
                                                   double* cost = nullptr);

// Trimmed of leading/trailing silence and normalised to one EBU R128 integrated loudness.
Pcm finishSentence(const Pcm& clip, double targetLufs = -20.0);

// A cut alignSentences made, brought to the same loudness. It is not trimmed
// again: the aligner cut it at its sound by the whole recording's room, where
// the clip's own levels would take a fading end for the room.
Pcm finishCut(const Pcm& cut, double targetLufs = -20.0);

Pcm slice(const Pcm& pcm, Segment segment);

// RIFF/WAVE, 16-bit PCM mono at pcm.rate.
std::vector<std::uint8_t> wav16Mono(const Pcm& pcm);

} // namespace norvel::bookaudio
